// install.ini as any program or person may leave it: reads never return more than the limit,
// a write reads back as written and leaves every other line byte for byte.
#include "core/inifile.h"
#include "core/textutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

using namespace hv;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_inifile: %s\n", what);
        std::abort();
    }
}

const QString &iniPath()
{
    // Each write syncs: on a memory file system that costs nothing.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_inifile-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_inifile-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("install.ini"));
    return path;
}

// Names and values a writer uses; none of their GBK forms is valid UTF-8, so a write never
// makes a GBK file look like a UTF-8 one.
const QString sections[] = {QStringLiteral("设置"), QStringLiteral("s"), QStringLiteral("SETTINGS"),
                            QStringLiteral("其他")};
const QString keys[] = {QStringLiteral("城市"), QStringLiteral("备忘录"),   QStringLiteral("k"),
                        QStringLiteral("K"),    QStringLiteral("开启置顶"), QStringLiteral("ＡＢＣ")};
const QString values[] = {QStringLiteral("广州"),         QString(),
                          QStringLiteral(" \tpadded\t "), QStringLiteral("a\r\nb\nc\rd"),
                          QStringLiteral("€5"),           QStringLiteral("写入信息!!!"),
                          QString(12000, u'x'),           QStringLiteral("#?=[]")};

template <typename T, size_t N> const T &pick(const T (&table)[N], uint8_t b)
{
    return table[b % N];
}

// The limit counts the file's bytes: a byte that starts no character is one there, though its
// U+FFFD takes four in GB18030.
int fileBytes(QString text)
{
    return gbkLength(text.replace(QChar::ReplacementCharacter, u'?'));
}

QByteArray slurp()
{
    QFile f(iniPath());
    check(f.open(QIODevice::ReadOnly), "the file cannot be read back");
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QString &section = pick(sections, data[0]);
    const QString &key = pick(keys, data[1]);
    const QString &value = pick(values, data[2]);
    const QByteArray before(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    {
        QFile f(iniPath());
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(before) == before.size(),
              "the file cannot be written");
    }

    const IniFile ini(iniPath());
    // Names taken from the file itself find what the table holds under them, whatever it is.
    const QString probe = fromGbk(QByteArrayView(before).first(qMin<qsizetype>(before.size(), 24)));
    for (const QString &s : {section, probe})
        for (const QString &k : {key, probe})
            check(fileBytes(ini.read(s, k)) <= IniFile::MaxValueBytes, "a read is longer than the limit");

    check(ini.write(section, key, value), "a write to a readable file failed");
    QString expected = value;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("#?"))
        .replace(u'\r', QStringLiteral("#?"))
        .replace(u'\n', QStringLiteral("#?"));
    expected = leftGbkBytes(trimBlanks(expected), IniFile::MaxValueBytes);
    check(ini.read(section, key) == expected, "a write does not read back");
    check(IniFile(iniPath()).read(section, key) == expected, "another reader sees something else");

    // What changed lies within one line of the old file: every other line kept every byte.
    const QByteArray after = slurp();
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArrayView replaced = QByteArrayView(before).sliced(prefix, before.size() - prefix - suffix);
    check(!replaced.contains('\r') && !replaced.contains('\n'), "a write changed more than one line");
    return 0;
}
