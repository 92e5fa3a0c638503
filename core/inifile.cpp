#include "core/inifile.h"

#include "core/platform/files.h"
#include "core/textutil.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcIni, "horavox.config", QtWarningMsg)

namespace hv {

namespace {

// A file whose timestamps are this close to the moment it was read may change again within the
// same timestamp tick without looking different; it is read again until it has settled.
constexpr qint64 SettleNs = 20'000'000;

// A large file's bytes and key index are let go once every read has been answered from the
// decoded values for a while: each wake-up of a process costs more the more memory it holds, and
// the clock wakes every second for years. A later read of a new key or a write reads it again.
constexpr qint64 ReleaseAboveBytes = 256 * 1024;
std::atomic<qint64> releaseAfterNs{5'000'000'000};

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isIniBlank(char c)
{
    return c == ' ' || c == '\t';
}

void trim(const char *d, qsizetype &b, qsizetype &e)
{
    while (b < e && isIniBlank(d[b]))
        ++b;
    while (e > b && isIniBlank(d[e - 1]))
        --e;
}

struct LineRef {
    qsizetype begin = 0;   // first byte of the line
    qsizetype bodyEnd = 0; // where its line end starts
    qsizetype next = 0;    // first byte of the next line
};

// CR LF, CR alone and LF alone all end a line.
LineRef lineAt(const QByteArray &bytes, qsizetype pos)
{
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    const auto *lf = static_cast<const char *>(std::memchr(d + pos, '\n', size_t(n - pos)));
    const qsizetype limit = lf ? lf - d : n;
    const auto *cr = static_cast<const char *>(std::memchr(d + pos, '\r', size_t(limit - pos)));
    const qsizetype end = cr ? cr - d : limit;
    qsizetype next = end;
    if (end < n)
        next = d[end] == '\r' && end + 1 < n && d[end + 1] == '\n' ? end + 2 : end + 1;
    return {pos, end, next};
}

QString fold(const QString &name)
{
    return name.toCaseFolded();
}

// Key names are compared as bytes folded so that names equal without regard to case have equal
// bytes: ASCII and two-byte characters fold by table, anything rarer (four-byte characters,
// bytes that start no character) through the decoder. A file of a million keys then costs no
// decoding at all.
QByteArray foldThroughDecoder(QByteArrayView raw)
{
    return toGbk(fromGbk(raw).toCaseFolded());
}

// The fold of one two-byte character: bit 24 set once known, its length (0: fold the whole name
// through the decoder) in bits 16-23, its bytes below. Each character is worked out when first
// met, so a start decodes the few dozen characters of its keys, not all of GBK. Racing readers
// work out the same value.
uint32_t twoByteFold(uchar lead, uchar trail)
{
    static std::atomic<uint32_t> known[126 * 191];
    std::atomic<uint32_t> &slot = known[(lead - 0x81) * 191 + (trail - 0x40)];
    uint32_t fold = slot.load(std::memory_order_relaxed);
    if (fold != 0)
        return fold;
    fold = 1u << 24;
    const char raw[2] = {char(lead), char(trail)};
    const QString c = fromGbk(QByteArrayView(raw, 2));
    if (c.size() == 1 && c[0] != QChar::ReplacementCharacter) {
        const QByteArray f = toGbk(c.toCaseFolded());
        if (f.size() == 1)
            fold |= 1u << 16 | uchar(f[0]);
        else if (f.size() == 2)
            fold |= 2u << 16 | uint32_t(uchar(f[0])) << 8 | uchar(f[1]);
    }
    slot.store(fold, std::memory_order_relaxed);
    return fold;
}

void foldKey(const char *d, qsizetype b, qsizetype e, std::string &out)
{
    out.clear();
    for (qsizetype i = b; i < e;) {
        const auto c = uchar(d[i]);
        if (c <= 0x80) { // ASCII, and the euro byte
            out += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        const uint32_t fold = gbkCharBytes(d + i, e - i) == 2 ? twoByteFold(c, uchar(d[i + 1])) : 0;
        const int len = (fold >> 16) & 0xFF;
        if (len == 0) {
            const QByteArray slow = foldThroughDecoder(QByteArrayView(d + b, e - b));
            out.assign(slow.constData(), size_t(slow.size()));
            return;
        }
        if (len == 2)
            out += char((fold >> 8) & 0xFF);
        out += char(fold & 0xFF);
        i += 2;
    }
}

// The section name of a "[name]" line; the line's first non-blank byte is '['.
QString sectionName(const char *d, qsizetype b, qsizetype e)
{
    // ']' may be the second byte of a two-byte character: look for it in the decoded text.
    const QString t = fromGbk(QByteArrayView(d + b, e - b));
    const qsizetype close = t.indexOf(u']');
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

struct Entry {
    qsizetype lineBegin = 0;
    qsizetype bodyEnd = 0;
    qsizetype valueBegin = 0; // blanks trimmed
    qsizetype valueEnd = 0;
};

struct KeyLine {
    size_t hash = 0; // of the folded key
    qsizetype lineBegin = 0;
    friend bool operator<(const KeyLine &a, const KeyLine &b)
    {
        return a.hash != b.hash ? a.hash < b.hash : a.lineBegin < b.lineBegin;
    }
};

struct Section {
    qsizetype bodyBegin = 0; // the line after "[name]"
    qsizetype end = 0;       // the next "[...]" line, or the file's end
    LineRef last;            // the last non-blank line, or the header
    bool indexed = false;
    std::vector<KeyLine> keys;         // every "key=value" line, by hash, then by place
    QHash<QByteArray, QString> values; // folded key -> value, decoded as first read
};

struct Parsed {
    FileContents file;
    QHash<QString, Section> sections; // folded name -> the first section of that name
    qint64 bytesUsedNs = 0;           // monotonic, when the bytes were last needed
    bool released = false;            // bytes and key indexes let go; values and sections kept
};

void releaseIfIdle(Parsed &p)
{
    if (p.released || p.file.bytes.size() <= ReleaseAboveBytes || monotonicNs() - p.bytesUsedNs < releaseAfterNs)
        return;
    p.file.bytes = QByteArray();
    for (Section &s : p.sections) {
        std::vector<KeyLine>().swap(s.keys);
        s.indexed = false;
    }
    p.released = true;
}

// One pass that finds where each section starts and ends; keys are indexed per section when
// the section is first asked for, so junk in other sections costs one scan and no more.
std::unique_ptr<Parsed> parse(FileContents contents)
{
    auto p = std::make_unique<Parsed>();
    p->file = std::move(contents);
    p->bytesUsedNs = monotonicNs();
    const QByteArray &b = p->file.bytes;
    const char *d = b.constData();
    QString runningName;
    Section running;
    bool inSection = false;
    const auto finish = [&](qsizetype end) {
        if (!inSection)
            return;
        running.end = end;
        p->sections.insert(runningName, running);
        inSection = false;
    };
    for (qsizetype pos = 0; pos < b.size();) {
        const LineRef line = lineAt(b, pos);
        qsizetype s = line.begin, e = line.bodyEnd;
        trim(d, s, e);
        if (s < e && d[s] == '[') {
            finish(line.begin);
            const QString name = fold(sectionName(d, s, e));
            if (!p->sections.contains(name)) {
                runningName = name;
                running = Section();
                running.bodyBegin = line.next;
                running.last = line;
                inSection = true;
            }
        } else if (inSection && s < e) {
            running.last = line;
        }
        pos = line.next;
    }
    finish(b.size());
    return p;
}

// The key's and value's places in a "key=value" line, blanks trimmed; false for other lines.
bool entryAt(const QByteArray &b, const LineRef &line, Entry *e, qsizetype *keyBegin, qsizetype *keyEnd)
{
    const char *d = b.constData();
    const auto *eq = static_cast<const char *>(std::memchr(d + line.begin, '=', size_t(line.bodyEnd - line.begin)));
    if (!eq)
        return false;
    *keyBegin = line.begin;
    *keyEnd = eq - d;
    trim(d, *keyBegin, *keyEnd);
    *e = {line.begin, line.bodyEnd, (eq - d) + 1, line.bodyEnd};
    trim(d, e->valueBegin, e->valueEnd);
    return true;
}

size_t keyHash(const std::string &folded)
{
    return qHash(QByteArrayView(folded.data(), qsizetype(folded.size())));
}

void index(const QByteArray &b, Section &sec)
{
    std::string folded;
    for (qsizetype pos = sec.bodyBegin; pos < sec.end;) {
        const LineRef line = lineAt(b, pos);
        pos = line.next;
        Entry e;
        qsizetype kb = 0, ke = 0;
        if (!entryAt(b, line, &e, &kb, &ke))
            continue;
        foldKey(b.constData(), kb, ke, folded);
        sec.keys.push_back({keyHash(folded), line.begin});
    }
    std::sort(sec.keys.begin(), sec.keys.end());
    sec.indexed = true;
}

// The first line of the section whose key folds to `folded`.
bool findEntry(const QByteArray &b, const Section &sec, const std::string &folded, Entry *found)
{
    const KeyLine probe{keyHash(folded), 0};
    std::string candidate;
    for (auto it = std::lower_bound(sec.keys.begin(), sec.keys.end(), probe);
         it != sec.keys.end() && it->hash == probe.hash; ++it) {
        Entry e;
        qsizetype kb = 0, ke = 0;
        entryAt(b, lineAt(b, it->lineBegin), &e, &kb, &ke);
        foldKey(b.constData(), kb, ke, candidate);
        if (candidate == folded) {
            *found = e;
            return true;
        }
    }
    return false;
}

std::string foldedLookupKey(const QString &key)
{
    const QByteArray raw = toGbk(key);
    std::string folded;
    foldKey(raw.constData(), 0, raw.size(), folded);
    return folded;
}

// At most MaxValueBytes, never half a character: only that much of a huge value is decoded.
QString valueOf(const QByteArray &b, const Entry &e)
{
    const char *d = b.constData();
    qsizetype end = e.valueEnd;
    if (end - e.valueBegin > IniFile::MaxValueBytes) {
        end = e.valueBegin;
        for (;;) {
            const int len = gbkCharBytes(d + end, e.valueEnd - end);
            if (end + len - e.valueBegin > IniFile::MaxValueBytes)
                break;
            end += len;
        }
    }
    return fromGbk(QByteArrayView(d + e.valueBegin, end - e.valueBegin));
}

struct Cache {
    QMutex mutex;
    QHash<QString, std::shared_ptr<Parsed>> files;
};

Cache &cache()
{
    static Cache c;
    return c;
}

enum class Need { Values, Bytes };

// The parsed file, read again only when its identity changed, it had not settled when read, or
// its bytes are needed after they were let go. The caller holds the cache's mutex.
Parsed &current(const QString &path, Need need)
{
    auto &files = cache().files;
    const FileIdentity id = fileIdentity(path);
    if (const auto it = files.constFind(path); it != files.constEnd()) {
        Parsed &p = **it;
        const bool same = p.file.state != FileState::Unreadable && p.file.identity == id;
        const bool settled = !id.exists || qMax(id.mtimeNs, id.ctimeNs) < p.file.readStartNs - SettleNs;
        if (same && settled && !(need == Need::Bytes && p.released)) {
            if (need == Need::Bytes)
                p.bytesUsedNs = monotonicNs();
            return p;
        }
    }
    if (files.size() >= 8) // a program has one install.ini; tests make many
        files.clear();
    std::shared_ptr<Parsed> p = parse(readFile(path, IniFile::MaxFileBytes));
    files.insert(path, p);
    return *p;
}

Section *findSection(Parsed &p, const QString &section)
{
    const auto it = p.sections.find(fold(section));
    if (it == p.sections.end())
        return nullptr;
    if (!it->indexed)
        index(p.file.bytes, *it);
    return &*it;
}

} // namespace

bool IniFile::unreadable() const
{
    QMutexLocker lock(&cache().mutex);
    Parsed &p = current(m_path, Need::Values);
    const bool unreadable = p.file.state == FileState::Unreadable;
    releaseIfIdle(p);
    return unreadable;
}

QString IniFile::read(const QString &section, const QString &key) const
{
    QMutexLocker lock(&cache().mutex);
    const std::string folded = foldedLookupKey(key);
    const QByteArray k(folded.data(), qsizetype(folded.size()));
    {
        Parsed &p = current(m_path, Need::Values);
        const auto s = p.sections.constFind(fold(section));
        if (s == p.sections.constEnd())
            return {};
        if (const auto v = s->values.constFind(k); v != s->values.constEnd()) {
            const QString value = *v;
            releaseIfIdle(p);
            return value;
        }
    }
    Parsed &p = current(m_path, Need::Bytes);
    Section *s = findSection(p, section);
    if (!s)
        return {};
    Entry e;
    const QString value = findEntry(p.file.bytes, *s, folded, &e) ? valueOf(p.file.bytes, e) : QString();
    s->values.insert(k, value);
    return value;
}

void IniFile::setReleaseDelayForTesting(qint64 ns)
{
    releaseAfterNs = ns;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    // A line break inside a value would split it into two lines; keep it on one.
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("#?"))
        .replace(u'\r', QStringLiteral("#?"))
        .replace(u'\n', QStringLiteral("#?"));
    const QByteArray entry = toGbk(trimBlanks(key) + u'=' + v);
    const QByteArray crlf("\r\n");

    QByteArray out;
    {
        QMutexLocker lock(&cache().mutex);
        Parsed &p = current(m_path, Need::Bytes);
        // Taking a file we cannot read for an empty one would replace it with a single key.
        if (p.file.state == FileState::Unreadable) {
            qCWarning(lcIni, "%s cannot be read, so it is left as it is", qPrintable(QDir::toNativeSeparators(m_path)));
            return false;
        }
        const QByteArray &b = p.file.bytes;
        if (const Section *s = findSection(p, section)) {
            if (Entry e; findEntry(b, *s, foldedLookupKey(key), &e)) {
                // Saving a value unchanged (start-up does) must not rewrite a large file.
                if (QByteArrayView(b).sliced(e.lineBegin, e.bodyEnd - e.lineBegin) == entry)
                    return true;
                out = b.left(e.lineBegin) + entry + b.mid(e.bodyEnd);
            } else {
                // After the section's last entry, before any blank lines that end it.
                const bool ended = s->last.next > s->last.bodyEnd;
                out = b.left(s->last.next) + (ended ? QByteArray() : crlf) + entry + crlf + b.mid(s->last.next);
            }
        } else {
            out = b;
            if (!out.isEmpty() && !out.endsWith('\r') && !out.endsWith('\n'))
                out += crlf;
            out += toGbk(u'[' + trimBlanks(section) + u']') + crlf + entry + crlf;
        }
    }
    const bool ok = writeFileBytes(m_path, out);
    QMutexLocker lock(&cache().mutex);
    cache().files.remove(m_path);
    return ok;
}

} // namespace hv
