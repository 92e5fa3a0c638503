/*
 * Checks two decisions made from plain inputs: which folder holds the settings file, and what the
 * command line asks for. The first test fills a SettingsFacts by hand and compares the chosen
 * location, its file path and the note explaining a refusal. The second passes arguments to
 * parseCommandLine() and compares the action, exit code and both output texts. Both are
 * table-driven, with each data slot feeding the slot of the same name.
 */
#include "core/commandline.h"
#include "core/platform/settingslocation.h"

#include <QtTest>

using namespace hv;

class SettingsLocationTest : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void commandLine_data();
    void commandLine();
};

// The rows follow one rule: the file goes beside the executable if the folder is not shared and
// either a file is already there, or the copy is not an installed one and the folder is writable.
// A shared folder overrules everything else, even an existing file.
void SettingsLocationTest::choose_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("iniThere");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("shared"); // other users can write the executable's folder
    QTest::addColumn<bool>("portable");

    QTest::newRow("build folder") << false << false << true << false << true;
    QTest::newRow("copied into a writable folder, file there") << false << true << true << false << true;
    QTest::newRow("copied into a read-only folder") << false << false << false << false << false;
    // An existing file is enough by itself; the folder need not be writable.
    QTest::newRow("read-only folder that already holds a file") << false << true << false << false << true;
    // Being writable does not count for an installed copy. Only a file already there, as two rows
    // below, makes it portable.
    QTest::newRow("installed into a writable prefix") << true << false << true << false << false;
    QTest::newRow("installed, read-only (package)") << true << false << false << false << false;
    QTest::newRow("installed beside an old file") << true << true << false << false << true;
    QTest::newRow("shared folder") << false << false << true << true << false;
    QTest::newRow("shared folder holding a file") << false << true << true << true << false;
    QTest::newRow("installed into a shared folder") << true << false << true << true << false;
}

void SettingsLocationTest::choose()
{
    QFETCH(bool, installed);
    QFETCH(bool, iniThere);
    QFETCH(bool, writable);
    QFETCH(bool, shared);
    QFETCH(bool, portable);
    SettingsFacts f;
    f.exeDir = QStringLiteral("/opt/clock/bin");
    // The two folders differ in every row, even for installed copies, so the choice has to follow
    // installedCopy and not a comparison of these paths.
    f.installBinDir = QStringLiteral("/usr/local/bin");
    f.installedCopy = installed;
    f.iniInExeDir = iniThere;
    f.exeDirWritable = writable;
    // This fact is a text giving the reason, not a bool; it is left unset when the folder is not
    // shared.
    if (shared)
        f.exeDirShared = QStringLiteral("other users can write /opt/clock/bin");
    f.configHome = QStringLiteral("/home/u/.config");
    const SettingsLocation l = chooseSettingsLocation(f);
    QCOMPARE(l.kind == SettingsLocation::Portable, portable);
    QCOMPARE(l.iniPath(), portable ? QStringLiteral("/opt/clock/bin/install.ini")
                                   : QStringLiteral("/home/u/.config/horavox/install.ini"));
    // Said only where the file beside the executable would have been used.
    QCOMPARE(!l.notBeside.isEmpty(), shared && (iniThere || (!installed && writable)));
}

void SettingsLocationTest::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outStart");
    QTest::addColumn<QString>("errStart");

    const QString usage = QStringLiteral("Usage: horavox");
    // With no arguments the program runs, and neither output may hold any text.
    QTest::newRow("none") << QStringList{} << true << 0 << QString() << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << false << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << false << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << false << 0
                               << QStringLiteral("horavox 1.2.3\n") << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << false << 0 << QStringLiteral("horavox 1.2.3\n")
                        << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << false << 2 << QString()
                                    << QStringLiteral("horavox: unknown option '--frobnicate'\nUsage: horavox");
    // The error wins over a later --help: status 2, and the usage text goes to the error output
    // instead of the normal one.
    QTest::newRow("unknown before help") << QStringList{QStringLiteral("-x"), QStringLiteral("--help")} << false << 2
                                         << QString() << QStringLiteral("horavox: unknown option '-x'\n");
    QTest::newRow("argument") << QStringList{QStringLiteral("now")} << false << 2 << QString()
                              << QStringLiteral("horavox: unexpected argument 'now'\n");
}

void SettingsLocationTest::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, runs);
    QFETCH(int, status);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);
    const QString file = QStringLiteral("/home/u/.config/horavox/install.ini");
    // The version and the settings path are passed in, so the expected texts do not depend on the
    // build or the user's home.
    const CommandLineResult r = parseCommandLine(args, QStringLiteral("1.2.3"), file, true);
    QCOMPARE(r.action == CommandLineResult::Run, runs);
    QCOMPARE(r.exitCode, status);
    // Every string starts with an empty one, so the prefix check alone would accept stray output.
    // The second half demands that nothing is printed where nothing is expected.
    QVERIFY2(r.out.startsWith(outStart) && (outStart.isEmpty() == r.out.isEmpty()), qPrintable(r.out));
    QVERIFY2(r.err.startsWith(errStart) && (errStart.isEmpty() == r.err.isEmpty()), qPrintable(r.err));
    // The help names the file in use, and an error is one line before it.
    if (r.out.startsWith(QStringLiteral("Usage")) || !r.err.isEmpty()) {
        QVERIFY((r.out + r.err).contains(QStringLiteral("Settings file: ") + file));
        // Plain help has "Usage" at index 0. In the error rows out is empty, so positions in the
        // joined text equal those in err, and "Usage" must start right after the first line break.
        // This holds the message to a single line.
        QCOMPARE((r.out + r.err).indexOf(QStringLiteral("Usage")), r.err.isEmpty() ? 0 : r.err.indexOf(u'\n') + 1);
    }
}

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "tst_core_settingslocation.moc"
