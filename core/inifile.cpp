#include "core/inifile.h"

#include "core/platform/files.h"
#include "core/textutil.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lcIni, "horavox.config", QtWarningMsg)

namespace hv {

namespace {

// A file whose timestamps are this close to the moment it was read may change again within the
// same timestamp tick without looking different; it is read again until it has settled.
constexpr qint64 SettleNs = 20'000'000;

constexpr char Bom[] = "\xEF\xBB\xBF";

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

// A file with a byte-order mark, or with other than ASCII that is all valid UTF-8, was saved by
// a UTF-8 editor. GBK text is almost never valid UTF-8, and "[设置]" in GBK never is.
bool savedAsUtf8(const QByteArray &b)
{
    if (b.startsWith(Bom))
        return QByteArrayView(b).sliced(3).isValidUtf8();
    return std::any_of(b.begin(), b.end(), [](char c) { return uchar(c) >= 0x80; }) && b.isValidUtf8();
}

// Places in the file, which is at most MaxFileBytes long; a file of a million keys keeps a
// million of these.
struct Entry {
    qint32 lineBegin = 0;
    qint32 bodyEnd = 0;
    qint32 valueBegin = 0; // blanks trimmed
    qint32 valueEnd = 0;
};
static_assert(IniFile::MaxFileBytes <= std::numeric_limits<qint32>::max());

struct Section {
    LineRef last; // the last non-blank line, or the header
    QHash<QString, Entry> keys;
    QHash<QString, QString> values; // decoded as first read
};

} // namespace

struct IniFile::Table {
    FileContents file;
    bool utf8 = false;
    std::vector<Section> sections;
    QHash<QString, qsizetype> sectionIndex; // folded name -> the first section of that name

    QString decode(qsizetype b, qsizetype e) const
    {
        const QByteArrayView v = QByteArrayView(file.bytes).sliced(b, e - b);
        return utf8 ? QString::fromUtf8(v) : fromGbk(v);
    }
    QByteArray encode(const QString &text) const { return utf8 ? text.toUtf8() : toGbk(text); }

    Section *section(const QString &name)
    {
        const auto it = sectionIndex.constFind(name.toCaseFolded());
        return it == sectionIndex.constEnd() ? nullptr : &sections[size_t(*it)];
    }

    // At most MaxValueBytes counted in GBK, never half a character: only that much of a huge
    // value is decoded.
    QString valueOf(const Entry &e) const
    {
        const char *d = file.bytes.constData();
        qsizetype end = e.valueEnd;
        if (utf8) {
            // No character takes fewer GBK bytes than one, nor more UTF-8 bytes than four.
            if (end - e.valueBegin > 4 * IniFile::MaxValueBytes) {
                end = e.valueBegin + 4 * IniFile::MaxValueBytes;
                while ((uchar(d[end]) & 0xC0) == 0x80)
                    --end;
            }
            return leftGbkBytes(decode(e.valueBegin, end), IniFile::MaxValueBytes);
        }
        if (end - e.valueBegin > IniFile::MaxValueBytes) {
            end = e.valueBegin;
            for (;;) {
                const int len = gbkCharBytes(d + end, e.valueEnd - end);
                if (end + len - e.valueBegin > IniFile::MaxValueBytes)
                    break;
                end += len;
            }
        }
        return decode(e.valueBegin, end);
    }
};

namespace {

// One pass over the lines: the first section of each name and the first line of each key in it.
std::unique_ptr<IniFile::Table> parse(FileContents contents)
{
    auto t = std::make_unique<IniFile::Table>();
    t->file = std::move(contents);
    t->utf8 = savedAsUtf8(t->file.bytes);
    const QByteArray &b = t->file.bytes;
    const char *d = b.constData();
    Section *running = nullptr;
    for (qsizetype pos = t->utf8 && b.startsWith(Bom) ? 3 : 0; pos < b.size();) {
        const LineRef line = lineAt(b, pos);
        pos = line.next;
        qsizetype s = line.begin, e = line.bodyEnd;
        trim(d, s, e);
        if (s == e)
            continue;
        if (d[s] == '[') {
            // ']' may be the second byte of a two-byte character: look for it in the decoded text.
            const QString text = t->decode(s, e);
            const qsizetype close = text.indexOf(u']');
            const QString name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1)).toCaseFolded();
            running = nullptr;
            if (!t->sectionIndex.contains(name)) {
                t->sectionIndex.insert(name, qsizetype(t->sections.size()));
                running = &t->sections.emplace_back();
                running->last = line;
            }
            continue;
        }
        if (!running)
            continue;
        running->last = line;
        const auto *eq = static_cast<const char *>(std::memchr(d + s, '=', size_t(e - s)));
        if (!eq)
            continue;
        qsizetype keyEnd = eq - d, valueBegin = keyEnd + 1, valueEnd = e;
        trim(d, s, keyEnd);
        trim(d, valueBegin, valueEnd);
        const QString key = t->decode(s, keyEnd).toCaseFolded();
        if (!running->keys.contains(key))
            running->keys.insert(key, {qint32(line.begin), qint32(line.bodyEnd), qint32(valueBegin), qint32(valueEnd)});
    }
    return t;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::~IniFile() = default;

// The table, parsed again only when the file's identity changed or it had not settled when read.
// The caller holds the mutex.
const IniFile::Table &IniFile::current() const
{
    const FileIdentity id = fileIdentity(m_path);
    if (m_table) {
        const bool same = m_table->file.state != FileState::Unreadable && m_table->file.identity == id;
        const bool settled = !id.exists || qMax(id.mtimeNs, id.ctimeNs) < m_table->file.readStartNs - SettleNs;
        if (same && settled)
            return *m_table;
    }
    m_table = parse(readFile(m_path, MaxFileBytes));
    return *m_table;
}

bool IniFile::unreadable() const
{
    QMutexLocker lock(&m_mutex);
    return current().file.state == FileState::Unreadable;
}

QString IniFile::read(const QString &section, const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    current();
    Section *s = m_table->section(section);
    if (!s)
        return {};
    const QString k = key.toCaseFolded();
    if (const auto v = s->values.constFind(k); v != s->values.constEnd())
        return *v;
    const auto e = s->keys.constFind(k);
    if (e == s->keys.constEnd())
        return {};
    return *s->values.insert(k, m_table->valueOf(*e));
}

bool IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    // A line break inside a value would split it into two lines; keep it on one.
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("#?"))
        .replace(u'\r', QStringLiteral("#?"))
        .replace(u'\n', QStringLiteral("#?"));
    const QByteArray crlf("\r\n");

    QMutexLocker lock(&m_mutex);
    const Table &t = current();
    // Taking a file we cannot read for an empty one would replace it with a single key.
    if (t.file.state == FileState::Unreadable) {
        qCWarning(lcIni, "%s cannot be read, so it is left as it is", qPrintable(QDir::toNativeSeparators(m_path)));
        return false;
    }
    const QByteArray entry = t.encode(trimBlanks(key) + u'=' + v);
    const QByteArray &b = t.file.bytes;
    QByteArray out;
    if (Section *s = m_table->section(section)) {
        if (const auto e = s->keys.constFind(key.toCaseFolded()); e != s->keys.constEnd()) {
            // Saving a value unchanged (start-up does) must not rewrite a large file.
            if (QByteArrayView(b).sliced(e->lineBegin, e->bodyEnd - e->lineBegin) == entry)
                return true;
            out = b.left(e->lineBegin) + entry + b.mid(e->bodyEnd);
        } else {
            // After the section's last entry, before any blank lines that end it.
            const bool ended = s->last.next > s->last.bodyEnd;
            out = b.left(s->last.next) + (ended ? QByteArray() : crlf) + entry + crlf + b.mid(s->last.next);
        }
    } else {
        out = b;
        const bool empty = out.isEmpty() || (t.utf8 && out == Bom);
        if (!empty && !out.endsWith('\r') && !out.endsWith('\n'))
            out += crlf;
        out += t.encode(u'[' + trimBlanks(section) + u']') + crlf + entry + crlf;
    }
    m_table.reset();
    return writeFileBytes(m_path, out);
}

} // namespace hv
