/*
 * Exercises the ini reader and writer, and the settings layer above it, against real files in
 * temporary folders. Helpers build GBK and UTF-8 fixtures and compare files line by line. Small
 * scoped types change the conditions around a write for as long as they live: a tiny file system,
 * a file size cap, an unprivileged identity. An injected fault can also fail one chosen file step.
 * The write tests look for the right value, the old bytes kept after a failure and no temporary
 * file left behind. Both test classes run in turn in one process.
 */
#include "core/configfile.h"
#include "core/inifile.h"
#include "core/platform/files.h"
#include "core/textutil.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv;

// Makes the enum known to Qt's meta-type system, so that it can be a column of a data table and
// come back through QFETCH, as the failed-step test needs.
Q_DECLARE_METATYPE(hv::FileStep)

namespace {
// Takes a C string, so a NUL byte would end the text early; handEditedFile adds its NUL as a
// separate QByteArray for that reason.
QByteArray gbk(const char *utf8)
{
    return toGbk(QString::fromUtf8(utf8));
}
// A file that cannot be opened gives an empty array. The QCOMPARE calls on this result expect
// non-empty content, so a lost file still fails the test.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// QVERIFY returns from this helper only: the test is marked as failed, but the caller goes on. The
// file is closed when f goes out of scope, so the bytes have left the buffer before the caller
// reads the path again.
void spit(const QString &path, const QByteArray &b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}
// Tells how a write was done: a new file renamed over the old one has another inode number, while
// a rewrite in place keeps it.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}
// Lines with their line ends, so a comparison sees every byte.
QList<QByteArray> linesOf(const QByteArray &b)
{
    // Splits after CRLF, a lone CR or a lone LF, so "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
    // Joining the parts gives the input back.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '\r' && b[i] != '\n')
            continue;
        // Steps onto the LF so that the pair stays with its line; otherwise the LF would count as
        // a line of its own.
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
            ++i;
        lines << b.mid(start, i + 1 - start);
        start = i + 1;
    }
    // Keeps a last line that has no line end. Text that does end with one gets no extra empty
    // entry.
    if (start < b.size())
        lines << b.mid(start);
    return lines;
}

// Lines of `after` that are not in `before` at the same place, once the `changed` lines that a
// write may replace or insert are set aside; empty when every other line kept every byte.
QString untouchedLinesDiffer(const QList<QByteArray> &before, const QList<QByteArray> &after, int inserted)
{
    // Has to come first: both loops below index `after` by positions taken from `before`, which
    // stays in range only when the counts fit.
    if (after.size() != before.size() + inserted)
        return QStringLiteral("%1 lines became %2, expected %3 more")
            .arg(before.size())
            .arg(after.size())
            .arg(inserted);
    // One line may differ (the key's, or the one after which new lines went): find the first
    // difference, skip the inserted or replaced lines there, the rest must be equal.
    qsizetype i = 0;
    // If nothing differs, i ends at before.size() and the second loop has no work, so a write that
    // changed no byte passes too.
    while (i < before.size() && before[i] == after[i])
        ++i;
    // A replacement turns a,b,c into a,X,c: i is 1, that line is skipped, and c is compared with c
    // at index 2. An insertion turns a,c into a,X,c: i is 1, nothing in `before` is skipped, and
    // its c at index 1 is compared with index 2 of `after`.
    const qsizetype skipBefore = inserted ? 0 : 1;
    for (qsizetype j = i + skipBefore; j < before.size(); ++j) {
        if (before[j] != after[j + inserted])
            return QStringLiteral("line %1 changed: %2 -> %3")
                .arg(j)
                .arg(QString::fromLatin1(before[j].toHex(' ')), QString::fromLatin1(after[j + inserted].toHex(' ')));
    }
    return {};
}

// A file as people edit it by hand: odd bytes, mixed line ends, duplicates, stray text.
QByteArray handEditedFile()
{
    // The literals are split where a hex escape would swallow the next character: \x80 followed
    // directly by 5 would be read as one escape. The section 设置 appears twice, with a 城市 in both,
    // to show that reads and writes go to the first. The last line has no line end.
    return QByteArray("\xEF\xBB\xBF; saved by some editor\r\n") + "junk without equals \x80\xFF\r\n" +
           gbk("[设置]\r\n") + gbk("城市 = 广州 \r\n") + gbk("备忘录=\u3000\u3000价格") + "\x80" + "5\xFF!\r\n" +
           gbk("开启置顶=关\n") + "Abc=\x81\r\n" + gbk("空=\r") + "\t\r\n" + "nul=a" + QByteArray(1, '\0') + "b\r\n" +
           gbk("[其他]\n") + "k=\xA2\xE3 \x81\x30\x81\x30\r\n" + gbk("[设置]\r\n城市=第二节不算\r\n[末]\r\n") +
           "last=no end";
}
// Listed in file order. handEditedFileRoundTrip picks expected values by position (values[3] is
// the line Abc, asked for as aBC), so a row added in the middle shifts those checks.
const QList<QPair<QString, QString>> handEditedKeys = {
    {QStringLiteral("设置"), QStringLiteral("城市")},     {QStringLiteral("设置"), QStringLiteral("备忘录")},
    {QStringLiteral("设置"), QStringLiteral("开启置顶")}, {QStringLiteral("设置"), QStringLiteral("aBC")},
    {QStringLiteral("设置"), QStringLiteral("空")},       {QStringLiteral("设置"), QStringLiteral("nul")},
    {QStringLiteral("其他"), QStringLiteral("k")},        {QStringLiteral("末"), QStringLiteral("last")},
};

// A random text from the GBK repertoire, with the euro byte, full-width blanks and ASCII.
QString randomGbkText(QRandomGenerator &rng, int maxChars)
{
    // Builds encoded bytes first and decodes them at the end, so the text stays within what the
    // file encoding can hold.
    QByteArray b;
    // The upper bound of bounded() is exclusive, so the count runs from 0 to maxChars and empty
    // texts occur.
    const int n = int(rng.bounded(maxChars + 1));
    for (int i = 0; i < n; ++i) {
        // Cases 0 to 2 get one draw in six each; 3, 4 and 5 fall to the default, so about half of
        // the characters are two-byte ones.
        switch (rng.bounded(6)) {
        case 0:
            b += char(rng.bounded(0x20, 0x7F)); // printable ASCII, '=' and '[' included
            break;
        case 1:
            b += '\x80';
            break;
        case 2:
            b += "\xA1\xA1"; // U+3000
            break;
        default: {
            const char lead = char(rng.bounded(0x81, 0xFF));
            // Draws 0x40 to 0xFD. Results from 0x7F up move by one: 0x7E stays, 0x7F becomes 0x80
            // and 0xFD becomes 0xFE, which covers the trail range without its gap.
            int trail = int(rng.bounded(0x40, 0xFF - 1));
            if (trail >= 0x7F)
                ++trail; // 0x7F is never a trail byte
            b += lead;
            b += char(trail);
        }
        }
    }
    const QString text = fromGbk(b);
    // A replacement character would mean that a drawn byte pair did not decode, and the round trip
    // would then be tested on other text than intended. The check exists only in builds with
    // assertions enabled.
    Q_ASSERT(!text.contains(QChar::ReplacementCharacter));
    return text;
}

// Lists what a write may leave beside the ini file, such as install.ini.aBcDeF. The pattern needs
// a second dot, so install.ini itself does not match. Folders are not listed, but links to files
// are.
QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("install.ini.*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A small tmpfs of its own, mounted in a private mount namespace of this thread so nothing
// outside the test sees it. Needs root (CI runs as root); otherwise the test says why it skips.
class SmallFileSystem {
public:
    // Failure is not thrown: the reason goes to m_why and m_mounted stays false. Callers have to
    // ask mounted() before they use the folder.
    explicit SmallFileSystem(const QString &where) : m_where(where)
    {
        if (geteuid() != 0) {
            m_why = QStringLiteral("mounting a file system needs root");
            return;
        }
        // The new namespace can still pass mount events back to the one it was copied from. Making
        // the whole tree private first keeps the tmpfs mounted below out of the rest of the
        // system.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_why = QStringLiteral("no private mount namespace: ") + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        QDir().mkpath(where);
        if (mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, "size=64k") != 0) {
            m_why = QStringLiteral("tmpfs mount failed: ") + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        // The lazy unmount takes the file system out of the tree at once, even if a file on it is
        // still open, so the surrounding temporary folder can be deleted.
        if (m_mounted)
            umount2(QFile::encodeName(m_where).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    // Fills the rest of the file system the way dd does, until the kernel says ENOSPC.
    bool fill() const
    {
        QFile f(m_where + QStringLiteral("/filler"));
        // Unbuffered, so each block goes straight to the kernel and a full disk shows in the
        // result of write(); a buffer would accept blocks that have no room. The filler stays on
        // the file system and keeps the space taken.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'x');
        while (f.write(block) > 0) {
        }
        return true;
    }

private:
    QString m_where;
    QString m_why;
    bool m_mounted = false;
};

// File checks as an ordinary user. Permission bits do not bind root, and CI runs as root: there
// this thread's file-system identity becomes nobody's while the object lives.
class AsOrdinaryUser {
public:
    static constexpr uid_t Nobody = 65534;
    AsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        // On Linux, moving the file-system user id from 0 to another value also drops the
        // capabilities that let root pass permission bits. That makes the file and folder modes in
        // the tests count. Going back to 0 in the destructor restores them.
        setfsgid(Nobody);
        setfsuid(Nobody);
        m_switched = true;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    // setfsuid reports no failure, so the identity is asked for again. A process that is not root
    // was not switched and already counts as an ordinary user.
    bool ok() const { return geteuid() != 0 || currentFsuid() == Nobody; }
    // A fixture file or folder the ordinary user owns.
    static bool own(const QString &path, mode_t mode)
    {
        const QByteArray p = QFile::encodeName(path);
        // Giving a file away needs root, so fixtures are prepared before an AsOrdinaryUser exists.
        // Without root the files already belong to the user running the test, and setting the mode
        // is enough.
        if (geteuid() == 0 && chown(p.constData(), Nobody, Nobody) != 0)
            return false;
        return chmod(p.constData(), mode) == 0;
    }

private:
    static uid_t currentFsuid()
    {
        const int current = setfsuid(uid_t(-1)); // an invalid id changes nothing and tells the current one
        return uid_t(current);
    }
    bool m_switched = false;
};

// Files may not grow past `bytes` while this lives: the kernel cuts writes short (EFBIG), as
// a disk that fills up in the middle of a write does.
class FileSizeLimit {
public:
    // The cap applies to the whole process, not to one file, so an object of this type should live
    // just around the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Comes before the limit: the default action of SIGXFSZ ends the process. With the signal
        // ignored, the write fails with EFBIG instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        // Lowers the soft limit and leaves the hard one, which lets the destructor raise it again
        // without privileges.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor: the limit goes first, so the cap is not in force while
        // the old signal handler is back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

// Tests of IniFile, with ConfigFile where the whole settings file has to survive a failed write.
// The temporary folder lives as long as the object, so tests that change permissions or need other
// files beside the ini work in subfolders.
class IniFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("install.ini")); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees the file of
    // the one before. The row "missing file is created" depends on it.
    void init() { QFile::remove(path()); }

    // A row holds the file's bytes, the section and key asked for, and the expected value. A
    // missing key, a missing section and an empty value give the same empty result.
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QByteArray base = gbk("[设置]\r\n城市=广州\r\nAbc=1\r\n");
        QTest::newRow("plain") << base << "设置"
                               << "城市"
                               << "广州";
        QTest::newRow("key without regard to case") << base << "设置"
                                                    << "aBC"
                                                    << "1";
        QTest::newRow("section without regard to case") << gbk("[Main]\r\nk=v\r\n") << "MAIN"
                                                        << "K"
                                                        << "v";
        QTest::newRow("blanks around name and value") << gbk("[ 设置 ]\r\n  城市 \t=  深圳  \r\n") << "设置"
                                                      << "城市"
                                                      << "深圳";
        // Spaces and tabs are trimmed, the full-width blank U+3000 is not: the leading space and
        // the last tab go, while both indent characters and the one after the text stay.
        QTest::newRow("full-width blanks kept") << gbk("[设置]\r\n备忘录= \u3000\u3000缩进\u3000\t\r\n") << "设置"
                                                << "备忘录" << QStringLiteral("\u3000\u3000缩进\u3000");
        QTest::newRow("byte 0x80 is the euro sign") << QByteArray("[s]\r\nk=\x80 5\r\n") << "s"
                                                    << "k"
                                                    << "€ 5";
        QTest::newRow("wide letters without regard to case") << gbk("[s]\r\nＡＢＣ=1\r\n") << "s"
                                                             << "ａｂｃ"
                                                             << "1";
        QTest::newRow("greek and cyrillic without regard to case") << gbk("[s]\r\nΣτЁ=2\r\n") << "s"
                                                                   << "σΤё"
                                                                   << "2";
        // In this encoding ā has a two-byte code and Ā needs four bytes, so the names match only
        // if they are compared as text, not as bytes.
        QTest::newRow("four-byte letter meets two-byte letter") << gbk("[s]\r\nĀx=3\r\n") << "s"
                                                                << "āX"
                                                                << "3";
        // The bytes A2 E3 are the two-byte code of the euro sign; the single byte 0x80 in the row
        // further up decodes to the same character.
        QTest::newRow("either euro form") << QByteArray("[s]\r\n\xA2\xE3=4\r\n") << "s"
                                          << "€"
                                          << "4";
        QTest::newRow("everything after the first =") << gbk("[设置]\r\nk=a=b\r\n") << "设置"
                                                      << "k"
                                                      << "a=b";
        QTest::newRow("empty value") << gbk("[设置]\r\n开启置顶=\r\n") << "设置"
                                     << "开启置顶"
                                     << "";
        QTest::newRow("missing key") << base << "设置"
                                     << "窗口宽度"
                                     << "";
        QTest::newRow("missing section") << base << "其他"
                                         << "城市"
                                         << "";
        QTest::newRow("key of another section") << gbk("[a]\r\nk=1\r\n[b]\r\nj=2\r\n") << "b"
                                                << "k"
                                                << "";
        QTest::newRow("first of two equal keys") << gbk("[s]\r\nk=1\r\nk=2\r\n") << "s"
                                                 << "k"
                                                 << "1";
        QTest::newRow("LF only") << gbk("[s]\nk=1\nj=2\n") << "s"
                                 << "j"
                                 << "2";
        QTest::newRow("CR only") << gbk("[s]\rk=1\rj=2") << "s"
                                 << "j"
                                 << "2";
        QTest::newRow("no line end at the end") << gbk("[s]\r\nk=last") << "s"
                                                << "k"
                                                << "last";
        QTest::newRow("garbage lines ignored")
            << QByteArray("\x01\x02 junk\r\n[s]\r\nnoequals\r\n\xff\xfe=\r\nk=7\r\n") << "s"
            << "k"
            << "7";
        // The bad byte becomes one U+FFFD and the b after it survives. The literal is split
        // because b is a hex digit and would join the escape.
        QTest::newRow("invalid bytes in the value") << QByteArray("[s]\r\nk=a\xff"
                                                                  "b\r\n")
                                                    << "s"
                                                    << "k" << QStringLiteral("a\uFFFDb");
        // As Linux editors save it.
        const QByteArray utf8 = QStringLiteral("[设置]\r\n城市=深圳\r\nＡＢＣ=€5\r\n").toUtf8();
        QTest::newRow("UTF-8") << utf8 << "设置"
                               << "城市"
                               << "深圳";
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + utf8 << "设置"
                                                      << "城市"
                                                      << "深圳";
        QTest::newRow("UTF-8 names without regard to case") << utf8 << "设置"
                                                            << "ａｂｃ"
                                                            << "€5";
        // The mark has to be set aside before the first line is looked at, or "[s]" would not
        // stand at the start of its line.
        QTest::newRow("byte-order mark before an ASCII section") << QByteArray("\xEF\xBB\xBF[s]\nk=1\n") << "s"
                                                                 << "k"
                                                                 << "1";
        // The mark alone does not settle the encoding: the bytes after it are not valid UTF-8, so
        // the file is read as GBK.
        QTest::newRow("GBK after a byte-order mark is GBK")
            << QByteArray("\xEF\xBB\xBF\r\n") + gbk("[设置]\r\n城市=广州\r\n") << "设置"
            << "城市"
            << "广州";
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        spit(path(), file);
        QCOMPARE(IniFile(path()).read(section, key), value);
    }

    void readMissingFile() { QCOMPARE(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("k")), QString()); }

    void readLimit()
    {
        // 10,239 bytes at most, and never half a character.
        spit(path(), "[s]\r\nk=" + QByteArray(20000, 'x') + "\r\nc=" + gbk("中").repeated(6000) + "\r\n");
        QCOMPARE(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("k")).size(), 10239);
        // A Chinese character takes two bytes, so 5,119 of them fill 10,238 bytes. The one byte
        // left of the limit cannot hold another.
        QCOMPARE(gbkLength(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("c"))), 10238);
        // Counted in GBK bytes in a UTF-8 file too, so a memo is cut where it always was.
        spit(path(), "[s]\r\nk=" + QByteArray(50000, 'x') + "\r\nc=" + QStringLiteral("中").repeated(20000).toUtf8() +
                         "\r\ne=" + QStringLiteral("€").repeated(20000).toUtf8() + "\r\n");
        QCOMPARE(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("k")).size(), 10239);
        // In UTF-8 this character takes three bytes but is counted as two, which again gives
        // 5,119. The euro sign below counts as the single byte 0x80, so 10,239 of them fit.
        QCOMPARE(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("c")), QStringLiteral("中").repeated(5119));
        QCOMPARE(IniFile(path()).read(QStringLiteral("s"), QStringLiteral("e")), QStringLiteral("€").repeated(10239));
    }

    // A row holds the bytes before the write, the section, key and value written, and the exact
    // bytes expected afterwards. A null `before` stands for a file that does not exist.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The replaced line is built anew from the caller's key and value: "K = old " becomes
        // "k=new", with the caller's case and without the old blanks. Its neighbours keep even
        // their stray bytes and odd line ends.
        QTest::newRow("replace in place, other lines byte for byte")
            << QByteArray("; note \xff\r\n[s]\r\na=1\r\nK = old \r\nb=2\n\r\n") << "s"
            << "k"
            << "new" << QByteArray("; note \xff\r\n[s]\r\na=1\r\nk=new\r\nb=2\n\r\n");
        QTest::newRow("new key after the section's last entry")
            << gbk("[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n") << "s"
            << "c"
            << "3" << gbk("[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n");
        // The new line goes after the last entry, not at the end of the section, so the empty
        // lines stay between this section and whatever follows.
        QTest::newRow("new key before trailing empty lines") << gbk("[设置]\r\na=1\r\n\r\n\r\n") << "设置"
                                                             << "b"
                                                             << "2" << gbk("[设置]\r\na=1\r\nb=2\r\n\r\n\r\n");
        QTest::newRow("new key after an unterminated last line") << gbk("[s]\r\na=1") << "s"
                                                                 << "b"
                                                                 << "2" << gbk("[s]\r\na=1\r\nb=2\r\n");
        QTest::newRow("new section at the end") << gbk("[s]\r\na=1\r\n") << "设置"
                                                << "城市"
                                                << "北京" << gbk("[s]\r\na=1\r\n[设置]\r\n城市=北京\r\n");
        QTest::newRow("missing file is created") << QByteArray() << "设置"
                                                 << "城市"
                                                 << "北京" << gbk("[设置]\r\n城市=北京\r\n");
        QTest::newRow("euro sign written as 0x80") << gbk("[s]\r\nk=1\r\n") << "s"
                                                   << "k"
                                                   << "€5"
                                                   << QByteArray("[s]\r\nk=\x80"
                                                                 "5\r\n");
        QTest::newRow("full-width indent kept") << gbk("[s]\r\n") << "s"
                                                << "k"
                                                << "\u3000\u3000a" << gbk("[s]\r\nk=\u3000\u3000a\r\n");
        // A line break would end the entry, so CRLF and a lone LF are both stored as "#?".
        QTest::newRow("line breaks in a value stay on one line") << gbk("[s]\r\n") << "s"
                                                                 << "k"
                                                                 << "a\r\nb\nc" << gbk("[s]\r\nk=a#?b#?c\r\n");
        // A UTF-8 file stays UTF-8, its byte-order mark included; GBK stays GBK.
        const auto utf8 = [](const char *text) { return QString::fromUtf8(text).toUtf8(); };
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("UTF-8 key replaced in UTF-8") << utf8("[设置]\n城市=深圳\n备忘录=€\n") << "设置"
                                                     << "城市"
                                                     << "北京€" << utf8("[设置]\n城市=北京€\n备忘录=€\n");
        QTest::newRow("UTF-8 key added in UTF-8, mark kept")
            << bom + utf8("[设置]\r\n城市=深圳\r\n\r\n") << "设置"
            << "开启置顶"
            << "关" << bom + utf8("[设置]\r\n城市=深圳\r\n开启置顶=关\r\n\r\n");
        // The unterminated last line is closed first, or the new section header would be glued to
        // it. The added lines end in CRLF although the file used LF.
        QTest::newRow("UTF-8 section added in UTF-8") << utf8("[其他]\n键=值") << "设置"
                                                      << "城市"
                                                      << "广州" << utf8("[其他]\n键=值\r\n[设置]\r\n城市=广州\r\n");
        QTest::newRow("byte-order mark alone") << bom << "设置"
                                               << "城市"
                                               << "广州" << bom + utf8("[设置]\r\n城市=广州\r\n");
        // Plain ASCII bytes read the same in both encodings, so nothing in this file points to
        // UTF-8 and the new text is GBK. A lone byte-order mark, as in the row above this one, is
        // enough to choose UTF-8.
        QTest::newRow("ASCII file takes GBK") << QByteArray("[s]\r\n") << "s"
                                              << "k"
                                              << "广州" << gbk("[s]\r\nk=广州\r\n");
        QTest::newRow("GBK after a byte-order mark stays GBK") << bom + gbk("; 注释\r\n[s]\r\nk=1\r\n") << "s"
                                                               << "k"
                                                               << "广州" << bom + gbk("; 注释\r\n[s]\r\nk=广州\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // isNull rather than isEmpty: an empty file and no file are different starting points, and
        // spit would create one.
        if (!before.isNull())
            spit(path(), before);
        QVERIFY(IniFile(path()).write(section, key, value));
        QCOMPARE(slurp(path()), after);
    }

    void failedWriteKeepsOldFile()
    {
        // A directory in the way of the temporary file's rename makes the write fail, as a
        // read-only folder would for an ordinary user.
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        QDir().mkpath(blocked + QStringLiteral("/inner"));
        QVERIFY(!IniFile(blocked).write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY(!IniFile(m_dir.filePath(QStringLiteral("no/such/dir/x.ini")))
                     .write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    }

    void diskFullKeepsOldFile()
    {
        // The first write at start-up on a full disk used to leave an empty install.ini,
        // which then reads every switch as on.
        const QString where = m_dir.filePath(QStringLiteral("full"));
        SmallFileSystem fs(where);
        if (!fs.mounted())
            QSKIP(qPrintable(fs.why()));
        const QString ini = where + QStringLiteral("/install.ini");
        ConfigFile c(ini);
        QVERIFY(c.writeDefaults());
        // Filled after the defaults are written, so that there is an old file to lose and no room
        // for a new one beside it.
        QVERIFY(fs.fill());
        // This switch is off in the defaults, so turning it on is a real change. Setting the
        // stored value again would succeed without a rewrite and prove nothing.
        QVERIFY(!c.setValue(key::HalfHourChime, true));
        QVERIFY(!c.write(key::Memo, QString(3000, u'x')));
        QCOMPARE(slurp(ini), ConfigFile::defaultConfigText());
        QVERIFY(!c.value(key::HalfHourChime));
        QCOMPARE(leftovers(where), QStringList());
    }

    void shortWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("valueBytes");
        QTest::newRow("small write, cut at the flush") << 10;
        QTest::newRow("write larger than any buffer") << 100000;
    }
    void shortWriteKeepsOldFile()
    {
        QFETCH(int, valueBytes);
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        {
            // The default text has 734 bytes. Putting 10 bytes in place of the four-byte city name
            // makes 740, so even the small row passes the cap of 300. The block lifts the cap
            // before the checks, whose output may itself go to a file.
            FileSizeLimit limit(300);
            QVERIFY(!c.write(key::City, QString(valueBytes, u'x')));
        }
        QCOMPARE(slurp(path()), ConfigFile::defaultConfigText());
        QCOMPARE(c.text(key::City), QStringLiteral("广州"));
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    void failedStepKeepsOldFile_data()
    {
        QTest::addColumn<FileStep>("step");
        QTest::addColumn<int>("error");
        // The steps from creating the temporary file to renaming it, each failed in a row of its
        // own with an error the system could give there.
        QTest::newRow("no room for the temporary file") << FileStep::CreateTemp << ENOSPC;
        QTest::newRow("disk full while writing") << FileStep::Write << ENOSPC;
        QTest::newRow("sync fails") << FileStep::Sync << EIO;
        QTest::newRow("close reports a lost write") << FileStep::Close << EIO;
        QTest::newRow("rename fails") << FileStep::Rename << EIO;
    }
    void failedStepKeepsOldFile()
    {
        QFETCH(FileStep, step);
        QFETCH(int, error);
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        // The hook is asked at each step and returns the errno to fail with; 0 lets the step go
        // ahead.
        setFileFaultForTesting([=](FileStep s) { return s == step ? error : 0; });
        const bool written = c.setValue(key::HalfHourChime, true);
        // Cleared before the first check, because a failing QVERIFY returns at once and would
        // leave the fault in force for later tests. The result waits in `written` until then.
        setFileFaultForTesting({});
        QVERIFY(!written);
        QCOMPARE(slurp(path()), ConfigFile::defaultConfigText());
        QVERIFY(!c.value(key::HalfHourChime));
        QCOMPARE(leftovers(m_dir.path()), QStringList());
        // The same write goes through once the fault is gone.
        QVERIFY(c.setValue(key::HalfHourChime, true));
        QVERIFY(c.value(key::HalfHourChime));
    }

    void readOnlyFolderRewritesInPlace()
    {
        // No temporary file can go beside install.ini, but the file itself may be written.
        const QString folder = m_dir.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(folder));
        // QTemporaryDir makes its folder accessible to the owner alone. Others need read and
        // search permission, or the switched identity could not reach the subfolder.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
        const QString ini = folder + QStringLiteral("/install.ini");
        spit(ini, ConfigFile::defaultConfigText());
        QVERIFY(AsOrdinaryUser::own(ini, 0644));
        // Mode 0555 forbids new entries in the folder, which rules out a temporary file, while the
        // mode 0644 set above still lets its owner write the ini file.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        const auto inode = inodeOf(ini);
        ConfigFile c(ini);
        bool written = false;
        QString readBack;
        {
            AsOrdinaryUser user;
            if (!user.ok())
                QSKIP("cannot take an ordinary user's file-system identity");
            written = c.write(key::Memo, QStringLiteral("一行更长的备忘录，比原来的长"));
            readBack = c.text(key::Memo);
            // Shorter than before: the old tail must not survive.
            QVERIFY(c.write(key::City, QStringLiteral("北")));
        }
        // Gives the folder its write permission back before the checks below, so the temporary
        // folder can be removed even when the test does not run as root.
        chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(written);
        QCOMPARE(readBack, QStringLiteral("一行更长的备忘录，比原来的长"));
        // The same inode shows that the bytes went into the existing file and that no new one was
        // renamed over it.
        QCOMPARE(inodeOf(ini), inode);
        QByteArray expected = ConfigFile::defaultConfigText();
        expected.replace(gbk("备忘录=写入信息!!!"), gbk("备忘录=一行更长的备忘录，比原来的长"));
        expected.replace(gbk("城市=广州"), gbk("城市=北"));
        QCOMPARE(slurp(ini), expected);
        QCOMPARE(leftovers(folder), QStringList());
    }

    void unreadableFileIsNeverRewritten()
    {
        // A write-only install.ini (mode 200) must not be taken for an empty one.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
        const QString folder = m_dir.filePath(QStringLiteral("writeonly"));
        QVERIFY(QDir().mkpath(folder));
        // The user owns this folder and may create files in it, so replacing the ini would work.
        // The unreadable ini itself is what has to stop the write.
        QVERIFY(AsOrdinaryUser::own(folder, 0755));
        const QString ini = folder + QStringLiteral("/install.ini");
        spit(ini, ConfigFile::defaultConfigText());
        QVERIFY(AsOrdinaryUser::own(ini, 0200));
        ConfigFile c(ini);
        bool written = true;
        QString value;
        {
            AsOrdinaryUser user;
            if (!user.ok())
                QSKIP("cannot take an ordinary user's file-system identity");
            written = c.setValue(key::AlwaysOnTop, false);
            value = c.text(key::City);
        }
        QVERIFY(!written);
        QCOMPARE(value, QString());
        QCOMPARE(slurp(ini), ConfigFile::defaultConfigText());
        QCOMPARE(leftovers(folder), QStringList());
    }

    void writeLeftoversRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // A suffix of six letters in mixed case is removed. The kept rows each miss that in one
        // way: plain lower case, a capitalised word, all capitals, digits, three letters, seven
        // letters or another base name.
        QTest::newRow("temporary of an interrupted replace") << "install.ini.aBcDeF" << true;
        QTest::newRow("another one") << "install.ini.QkZpWm" << true;
        QTest::newRow("user's copy in lower case") << "install.ini.backup" << false;
        QTest::newRow("user's copy capitalised") << "install.ini.Backup" << false;
        QTest::newRow("user's copy in capitals") << "install.ini.BACKUP" << false;
        QTest::newRow("digits") << "install.ini.old123" << false;
        QTest::newRow("shorter") << "install.ini.bAk" << false;
        QTest::newRow("longer") << "install.ini.aBcDeFg" << false;
        QTest::newRow("another file's temporary") << "other.ini.aBcDeF" << false;
    }
    void writeLeftoversRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString folder = m_dir.filePath(QStringLiteral("leftovers"));
        // init clears install.ini in the upper folder only, so this one is emptied here to keep a
        // file from an earlier row out of the count.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString ini = folder + QStringLiteral("/install.ini");
        spit(ini, "[s]\r\n");
        spit(folder + u'/' + name, "[s]\r\n");
        // The return value is the number of files removed.
        QCOMPARE(removeWriteLeftovers(ini), removed ? 1 : 0);
        QCOMPARE(QFile::exists(folder + u'/' + name), !removed);
        QVERIFY(QFile::exists(ini));
    }

    void writeLeftoversNeverFollowed()
    {
        // Only plain files of our own: a link (and what it points to), a folder or another
        // user's file of that name stay.
        const QString folder = m_dir.filePath(QStringLiteral("others"));
        // The names in this test all have six letters in mixed case, so the name alone would mark
        // them for removal; the type or the owner has to hold it back.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/install.ini.dIrEcT")));
        const QString ini = folder + QStringLiteral("/install.ini");
        const QString target = m_dir.filePath(QStringLiteral("precious"));
        spit(target, "keep");
        QVERIFY(QFile::link(target, folder + QStringLiteral("/install.ini.lInKed")));
        QStringList expected{QStringLiteral("install.ini.lInKed")};
        // Another user's file can only be made by root, so without root this case is left out of
        // both the folder and the expected list.
        if (geteuid() == 0) {
            spit(folder + QStringLiteral("/install.ini.oThErS"), "x");
            QVERIFY(AsOrdinaryUser::own(folder + QStringLiteral("/install.ini.oThErS"), 0644));
            expected << QStringLiteral("install.ini.oThErS");
        }
        QCOMPARE(removeWriteLeftovers(ini), 0);
        QCOMPARE(leftovers(folder), expected);
        // Checked on its own, because leftovers() lists files and links but no folders.
        QVERIFY(QFileInfo(folder + QStringLiteral("/install.ini.dIrEcT")).isDir());
        QCOMPARE(slurp(target), QByteArray("keep"));
    }

    void handEditedFileRoundTrip()
    {
        // Reading each value and writing it back changes no value, and no other line.
        const QByteArray original = handEditedFile();
        spit(path(), original);
        IniFile ini(path());
        QList<QString> values;
        // All values are read before the first write, so they can serve as the reference for each
        // later round.
        for (const auto &[section, key] : handEditedKeys)
            values << ini.read(section, key);
        QCOMPARE(values[0], QStringLiteral("广州"));
        // The raw byte 0x80 reads as the euro sign and 0xFF, which starts no character, as U+FFFD;
        // the two full-width blanks stay.
        QCOMPARE(values[1], QStringLiteral("\u3000\u3000价格€5\uFFFD!"));
        QCOMPARE(values[3], QStringLiteral("\uFFFD"));
        QCOMPARE(values[5], QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        // The bytes A2 E3 are the two-byte euro sign, and 81 30 81 30 is the four-byte GB18030
        // code of U+0080.
        QCOMPARE(values[6], QStringLiteral("€ \u0080"));
        QCOMPARE(values[7], QStringLiteral("no end"));
        for (qsizetype i = 0; i < handEditedKeys.size(); ++i) {
            const auto &[section, key] = handEditedKeys[i];
            const QByteArray before = slurp(path());
            QVERIFY(ini.write(section, key, values[i]));
            // Reads back every listed key after each write, since a rewrite that went wrong could
            // damage an entry other than the one written.
            for (qsizetype j = 0; j < handEditedKeys.size(); ++j)
                QCOMPARE(ini.read(handEditedKeys[j].first, handEditedKeys[j].second), values[j]);
            // The key's own line may change, as its blanks and the case of its name are written
            // anew, but no line may be added, hence the 0.
            const QString differ = untouchedLinesDiffer(linesOf(before), linesOf(slurp(path())), 0);
            QVERIFY2(differ.isEmpty(), qPrintable(key + u' ' + differ));
        }
        // Lines no write touched still hold their odd bytes.
        const QByteArray after = slurp(path());
        for (const char *kept : {"\xEF\xBB\xBF; saved by some editor\r\n", "junk without equals \x80\xFF\r\n"})
            QVERIFY(after.contains(kept));
        // The second section of the same name still holds its own city, so the write went to the
        // first one.
        QVERIFY(after.contains(gbk("[设置]\r\n城市=第二节不算\r\n")));
    }

    void randomTextsRoundTrip()
    {
        // Random writes of random texts into the hand-edited file: every key reads back what was
        // last written to it (blanks around it aside), and lines no write touched stay as they were.
        const quint32 seed = qEnvironmentVariableIsSet("HV_SEED") ? quint32(qEnvironmentVariableIntValue("HV_SEED"))
                                                                  : 20240612;
        QRandomGenerator rng(seed);
        QByteArray file = handEditedFile() + "\r\n"; // the last line ended, so a new one adds one line
        spit(path(), file);
        IniFile ini(path());
        QList<QPair<QString, QString>> keys = handEditedKeys;
        QList<QString> values;
        // keys, values and present run in parallel: the same index gives the name, the expected
        // text and whether the file has a line for it yet.
        QList<bool> present(keys.size(), true);
        for (const auto &[section, key] : keys)
            values << ini.read(section, key);
        const QStringList newSections{QStringLiteral("设置"), QStringLiteral("其他"), QStringLiteral("新节")};
        for (int round = 0; round < 300; ++round) {
            const QString context = QStringLiteral("seed %1 round %2").arg(seed).arg(round);
            // One result more than there are keys: the extra one, k == keys.size(), means a new
            // key. With the first eight keys that is one round in nine, later fewer.
            qsizetype k = qsizetype(rng.bounded(int(keys.size()) + 1));
            if (k == keys.size()) {
                QString name;
                // Draws again until the text can serve as a key name. An equals sign would end the
                // name early, and a leading bracket or semicolon would make the line something
                // other than an entry.
                do
                    name = trimBlanks(randomGbkText(rng, 6)).remove(u'=');
                while (name.isEmpty() || name.startsWith(u'[') || name.startsWith(u';'));
                keys.append({newSections[rng.bounded(3)], name});
                // A name may already be there in another case or section: then it is the same key.
                bool known = false;
                for (qsizetype j = 0; j < k; ++j)
                    known |= keys[j].first == keys[k].first && keys[j].second.compare(name, Qt::CaseInsensitive) == 0;
                // Two list entries for one line would expect different values from it, so the new
                // entry is dropped and the round ends without a write.
                if (known) {
                    keys.removeLast();
                    continue;
                }
                values.append(QString());
                present.append(false);
            }
            const QString value = randomGbkText(rng, 40);
            const QByteArray before = slurp(path());
            // True when no key known to be in the file belongs to this section, so the write also
            // has to add the section header. The position of an element is worked out from its
            // address, to look up its `present` mark.
            const bool newSection = !present[k] && std::none_of(keys.begin(), keys.end(), [&](const auto &e) {
                const qsizetype j = &e - keys.data();
                return present[j] && e.first == keys[k].first;
            });
            QVERIFY2(ini.write(keys[k].first, keys[k].second, value), qPrintable(context));
            // The reader drops blanks around a value, so the expected text is trimmed in the same
            // way.
            values[k] = trimBlanks(value);
            // Replacing a line adds none, a new key adds one, and a new key in a new section adds
            // two: the header and the entry.
            const int inserted = present[k] ? 0 : (newSection ? 2 : 1);
            present[k] = true;
            for (qsizetype j = 0; j < keys.size(); ++j)
                QVERIFY2(ini.read(keys[j].first, keys[j].second) == values[j],
                         qPrintable(context + QStringLiteral(" key ") + keys[j].second));
            const QString differ = untouchedLinesDiffer(linesOf(before), linesOf(slurp(path())), inserted);
            QVERIFY2(differ.isEmpty(), qPrintable(context + u' ' + differ));
        }
    }

    void parsedOnceWhileUnchanged()
    {
        // Reads of an unchanged file, however large and however many, read it once: a 30 MiB
        // memo line and 20,000 other keys, read 400 times as the clock does.
        QByteArray big = gbk("[设置]\r\n");
        for (int i = 0; i < 20000; ++i)
            big += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
        // 15 Mi characters of two bytes each make the 30 MiB line. The city comes after it, so
        // finding that key means getting past the memo.
        big += gbk("备忘录=a\u3000") + gbk("备").repeated(15 * 1024 * 1024) + "\r\n" + gbk("城市=广州\r\n");
        spit(path(), big);
        big.clear();
        QThread::msleep(100); // past a timestamp tick, so the file counts as settled once read
        int reads = 0;
        // The hook serves as a probe here: it counts read steps and returns 0, so nothing fails.
        setFileFaultForTesting([&](FileStep s) {
            reads += s == FileStep::Read;
            return 0;
        });
        // Locals are destroyed in reverse order, so the hook is cleared while `reads`, which the
        // lambda refers to, still exists.
        const auto restore = qScopeGuard([] { setFileFaultForTesting({}); });
        // One object, as the clock has one ConfigFile: the table lives in it.
        const IniFile ini(path());
        const QString section = ConfigFile::section();
        for (int i = 0; i < 200; ++i) {
            // The largest index is 199 * 97 = 19,303, within the 20,000 keys written. The
            // upper-case name makes the lookup ignore case as well.
            QCOMPARE(ini.read(section, QStringLiteral("KEY") + QString::number(i * 97)),
                     QStringLiteral("value %1").arg(i * 97));
            const QString memo = ini.read(section, settingOf(key::Memo).key);
            QCOMPARE(gbkLength(memo), IniFile::MaxValueBytes); // "a", U+3000 and 5,118 characters of two bytes
            QVERIFY(memo.startsWith(QStringLiteral("a\u3000备备")));
        }
        QCOMPARE(ini.read(section, settingOf(key::City).key), QStringLiteral("广州"));
        // 401 lookups went through one read step.
        QCOMPARE(reads, 1);
    }

    void seesOtherProgramsWrites_data()
    {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("value");
        // Pairs each kind of change with a file just written and with one at least 100 ms old. A
        // change within the same timestamp tick cannot be told by the time alone, so both states
        // need a test.
        for (bool settled : {false, true}) {
            const char *when = settled ? ", later" : ", at once";
            QTest::addRow("same size, in place%s", when) << settled << "in place"
                                                         << "2222";
            QTest::addRow("replaced by rename%s", when) << settled << "rename"
                                                        << "3333";
            QTest::addRow("removed%s", when) << settled << "remove"
                                             << "";
        }
    }
    void seesOtherProgramsWrites()
    {
        QFETCH(bool, settled);
        QFETCH(QString, change);
        QFETCH(QString, value);
        spit(path(), "[s]\r\nk=1111\r\n");
        if (settled)
            QThread::msleep(100);
        const IniFile ini(path());
        QCOMPARE(ini.read(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1111"));
        if (change == QStringLiteral("in place")) {
            QFile f(path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // "[s]\r\nk=" takes seven bytes, so offset 7 is the first digit. Four digits replace
            // four, which leaves the size and the inode as they were.
            QVERIFY(f.seek(7));
            QCOMPARE(f.write("2222"), 4);
        } else if (change == QStringLiteral("rename")) {
            // The replacement has the same size as the old file but is another file, with its own
            // inode.
            const QString other = m_dir.filePath(QStringLiteral("other.ini"));
            spit(other, "[s]\r\nk=3333\r\n");
            QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
        } else {
            QVERIFY(QFile::remove(path()));
        }
        // Same object as in the first read, so a stale table would still answer 1111. For a
        // removed file the answer is empty.
        QCOMPARE(ini.read(QStringLiteral("s"), QStringLiteral("k")), value);
    }

    void unchangedWriteLeavesFile()
    {
        // Saving a value that is already there does not rewrite the file (a large one would cost
        // a full rewrite at every start).
        spit(path(), gbk("[s]\r\nk=1\r\n"));
        const ino_t inode = inodeOf(path());
        QVERIFY(IniFile(path()).write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1")));
        QCOMPARE(inodeOf(path()), inode);
        QVERIFY(IniFile(path()).write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
        // The replacement is made while the old file still exists, so it cannot have been given
        // the same inode number.
        QVERIFY(inodeOf(path()) != inode);
        QCOMPARE(slurp(path()), gbk("[s]\r\nk=2\r\n"));
    }

    void readSeesLatestWrite()
    {
        // Two objects on one path: b has to notice what a wrote, although the one-digit values
        // leave the file size unchanged and the writes follow each other closely.
        IniFile a(path()), b(path());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(a.write(QStringLiteral("s"), QStringLiteral("k"), QString::number(i)));
            QCOMPARE(b.read(QStringLiteral("s"), QStringLiteral("k")), QString::number(i));
        }
    }
};

// Tests of the typed layer above the ini file: how stored text becomes a switch, a number, a flag
// or text of several lines, and whether the settings table agrees with the default file.
class ConfigFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("install.ini")); }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void defaultText()
    {
        const QByteArray d = ConfigFile::defaultConfigText();
        // Size and hash pin the encoded text byte for byte. A changed word, order or line end
        // fails here, and both numbers then have to be updated together.
        QCOMPARE(d.size(), 734);
        QCOMPARE(QCryptographicHash::hash(d, QCryptographicHash::Sha256).toHex(),
                 QByteArray("18d42977fc441bd4f59476fa6ad799b5ac681fad6cde6bea4c892a9f2e9c481f"));
        QVERIFY(d.startsWith(gbk("[设置]\r\n城市=广州\r\n")));
        QVERIFY(d.endsWith(gbk("备忘录=写入信息!!!\r\n\r\n\r\n\r\n\r\n")));
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        QCOMPARE(slurp(path()), d);
        QCOMPARE(c.value(key::WindowWidth), 400);
        QCOMPARE(c.text(key::RingTone), QStringLiteral("打开铃声地址（默认布谷声+立即报时）.."));
        QVERIFY(c.text(key::AlarmTime).isEmpty());
    }

    void settingsTableMakesTheNewFile()
    {
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        const QString file = fromGbk(ConfigFile::defaultConfigText());
        QSet<QString> keys;
        for (const Setting &s : allSettings()) {
            // Two rows with one key would read and write each other's value.
            QVERIFY2(!keys.contains(s.key), qPrintable(s.key));
            keys.insert(s.key);
            // The line break in front keeps a key from matching the tail of a longer key name. It
            // works for the first key too, because the section header stands above it.
            const bool inFile = file.contains(QStringLiteral("\r\n") + s.key + u'=');
            QCOMPARE(inFile, s.presence == Presence::InNewFile);
            // A SettingKey holds the row's index, taken here from the row's address, which relies
            // on allSettings() giving the same storage at both calls. Settings absent from a new
            // file read as empty.
            QCOMPARE(c.text(SettingKey{int(&s - allSettings().data())}), inFile ? s.fresh : QString());
        }
    }

    // One stored text is read in three ways. A switch is off for exactly 关 and on for the rest,
    // even for empty text. A number is 0 when the text is not one. The flag is on for 1 and 65280
    // and off in the rows that read as 0.
    void forms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("flagOn");
        QTest::newRow("off") << QStringLiteral("关") << false << 0 << false;
        QTest::newRow("on") << QStringLiteral("开") << true << 0 << false;
        QTest::newRow("empty counts as on") << QString() << true << 0 << false;
        QTest::newRow("anything else is on") << QStringLiteral("关 x") << true << 0 << false;
        QTest::newRow("one") << QStringLiteral("1") << true << 1 << true;
        QTest::newRow("font size abc") << QStringLiteral("abc") << true << 0 << false;
        QTest::newRow("green") << QStringLiteral("65280") << true << 65280 << true;
    }
    void forms()
    {
        QFETCH(QString, stored);
        QFETCH(bool, switchOn);
        QFETCH(int, number);
        QFETCH(bool, flagOn);
        ConfigFile c(path());
        for (SettingKey k : {SettingKey(key::HalfHourChime), SettingKey(key::Opacity), SettingKey(key::TimeItalic)})
            QVERIFY(c.write(k, stored));
        QCOMPARE(c.value(key::HalfHourChime), switchOn);
        QCOMPARE(c.value(key::Opacity), number);
        QCOMPARE(c.value(key::TimeItalic), flagOn);
    }

    void missingFileAndKeys()
    {
        // init has removed the file, so the values below are what empty text gives in each form: a
        // switch on, a number 0 and empty text.
        ConfigFile c(path());
        QVERIFY(!c.exists());
        QVERIFY(c.value(key::AlwaysOnTop)); // a missing key reads as on
        QCOMPARE(c.value(key::Opacity), 0);
        QCOMPARE(c.value(key::Memo), QString());
    }

    void multiLine()
    {
        ConfigFile c(path());
        // text() shows the stored form and value() the decoded one. Both kinds of line break are
        // stored as "#?" and come back as CRLF, so a lone LF does not return as it was.
        QVERIFY(c.setValue(key::Memo, QStringLiteral("第一行\r\n第二行\n第三行")));
        QCOMPARE(c.text(key::Memo), QStringLiteral("第一行#?第二行#?第三行"));
        QCOMPARE(c.value(key::Memo), QStringLiteral("第一行\r\n第二行\r\n第三行"));
        // "#?" typed by the user also becomes a line break, and only that exact pair does.
        QVERIFY(c.write(key::Memo, QStringLiteral("a#?b#!c")));
        QCOMPARE(c.value(key::Memo), QStringLiteral("a\r\nb#!c"));
    }

    void switchWrites()
    {
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        // On is the default, so switching off and on again has to give the default text back byte
        // for byte.
        QVERIFY(c.setValue(key::AlwaysOnTop, false));
        QCOMPARE(c.text(key::AlwaysOnTop), QStringLiteral("关"));
        QVERIFY(c.setValue(key::AlwaysOnTop, true));
        // The rest of the file is untouched by a switch write.
        QCOMPARE(slurp(path()), ConfigFile::defaultConfigText());
    }
};

// Runs the two classes one after the other; the second runs even if the first fails. The results
// are ORed, so a failure in either gives a nonzero exit code. The blocks destroy the first object,
// and with it its temporary folder, before the second is made.
int main(int argc, char **argv)
{
    int rc = 0;
    {
        IniFileTest t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        ConfigFileTest t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}
#include "tst_core_inifile.moc"
