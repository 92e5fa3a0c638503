#include "core/inifile.h"

#include "core/platform/programdir.h"
#include "core/textutil.h"

#include <QDir>
#include <QList>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIni, "horavox.config", QtWarningMsg)

namespace hv {

namespace {

struct Line {
    QByteArray body; // without its line end
    QByteArray end;  // "\r\n", "\r", "\n" or "" for a last line without one
};

// CR LF, CR alone and LF alone all end a line.
QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf = c == '\r' && i + 1 < n && bytes[i + 1] == '\n';
        lines.append({bytes.mid(start, i - start), crlf ? QByteArray("\r\n") : QByteArray(1, c)});
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append({bytes.mid(start), {}});
    return lines;
}

// The section name of a "[name]" line, or a null string for other lines.
QString sectionName(const QString &line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.indexOf(u']');
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

bool splitEntry(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = trimBlanks(line.left(eq));
    *value = trimBlanks(line.mid(eq + 1));
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Found {
    qsizetype sectionLine = -1; // index of the "[section]" line
    qsizetype lastEntry = -1;   // last non-blank line of that section
    qsizetype keyLine = -1;
    QString value;
};

Found locate(const QList<Line> &lines, const QString &section, const QString &key)
{
    Found f;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = fromGbk(lines[i].body);
        const QString name = sectionName(text);
        if (!name.isNull()) {
            if (inSection)
                break; // only the first matching section counts
            if (sameName(name, section)) {
                inSection = true;
                f.sectionLine = f.lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimBlanks(text).isEmpty())
            f.lastEntry = i;
        QString k, v;
        if (splitEntry(text, &k, &v) && sameName(k, key)) {
            f.keyLine = i;
            f.value = v;
            break;
        }
    }
    return f;
}

QByteArray joinLines(const QList<Line> &lines)
{
    QByteArray out;
    for (const Line &l : lines)
        out += l.body + l.end;
    return out;
}

} // namespace

QString IniFile::read(const QString &section, const QString &key) const
{
    const Found f = locate(splitLines(readFile(m_path, MaxFileBytes).bytes), section, key);
    if (f.keyLine < 0)
        return {};
    return leftGbkBytes(f.value, MaxValueBytes);
}

bool IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    // A line break inside a value would split it into two lines; keep it on one.
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("#?")).replace(u'\r', QStringLiteral("#?")).replace(u'\n', QStringLiteral("#?"));
    const QByteArray entry = toGbk(trimBlanks(key) + u'=' + v);
    const QByteArray crlf("\r\n");

    const FileContents old = readFile(m_path, MaxFileBytes);
    // Taking a file we cannot read for an empty one would replace it with a single key.
    if (old.state == FileState::Unreadable) {
        qCWarning(lcIni, "%s cannot be read, so it is left as it is", qPrintable(QDir::toNativeSeparators(m_path)));
        return false;
    }
    QList<Line> lines = splitLines(old.bytes);
    const Found f = locate(lines, section, key);
    if (f.keyLine >= 0) {
        lines[f.keyLine].body = entry;
    } else if (f.sectionLine >= 0) {
        if (lines[f.lastEntry].end.isEmpty())
            lines[f.lastEntry].end = crlf;
        lines.insert(f.lastEntry + 1, {entry, crlf});
    } else {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = crlf;
        lines.append({toGbk(u'[' + trimBlanks(section) + u']'), crlf});
        lines.append({entry, crlf});
    }
    return writeFileBytes(m_path, joinLines(lines));
}

} // namespace hv
