// The moment texts of the timed page and the autostart entry, without a display.
#include "core/appid.h"
#include "core/platform/linux/xdgautostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

// The tests of the entry file steer XdgAutostart through environment variables, which belong to
// the whole process. They therefore put the variables back at the end, so that the next test does
// not start with a folder that has been deleted.
class SettingsLogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void execValue_data();
    void execValue();
    void entryFollowsXdgConfigHome();
    void entryFallsBackToHome_data();
    void entryFallsBackToHome();
    void unwritableEntry();
    void defaultExecutableIsTheRunningOne();
};

// The expected text passes through two layers of escaping: first the quoting of the Exec argument,
// then the string escapes of the desktop file. An empty result means that the path is refused.
void SettingsLogicTest::execValue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec"); // as written in the file; empty: refused
    QTest::newRow("plain") << "/opt/horavox/horavox"
                           << R"("/opt/horavox/horavox")";
    QTest::newRow("blank and Chinese") << "/home/李/我的 时钟/horavox"
                                       << R"("/home/李/我的 时钟/horavox")";
    // Quoting turns the double quote into \" and the file's escaping then doubles that backslash,
    // which gives two backslashes before the quote.
    QTest::newRow("double quote") << R"(/opt/a"b/horavox)"
                                  << R"("/opt/a\\"b/horavox")";
    QTest::newRow("dollar") << "/opt/$HOME/horavox"
                            << R"("/opt/\\$HOME/horavox")";
    QTest::newRow("backtick") << "/opt/`id`/horavox"
                              << R"("/opt/\\`id\\`/horavox")";
    // One backslash becomes two by quoting and four by the file's escaping.
    QTest::newRow("backslash") << R"(/opt/a\b/horavox)"
                               << R"("/opt/a\\\\b/horavox")";
    // A single % would start a field code such as %f in an Exec line, so it is doubled.
    QTest::newRow("percent") << "/opt/100%/horavox"
                             << R"("/opt/100%%/horavox")";
    QTest::newRow("shell characters") << "/opt/a;b|c&d'e(f)/horavox"
                                      << R"("/opt/a;b|c&d'e(f)/horavox")";
    // The expected value is a raw string: the break is written as a backslash and an n, which
    // keeps the value on one line.
    QTest::newRow("line break") << "/opt/a\nb/horavox"
                                << R"("/opt/a\nb/horavox")";
    QTest::newRow("tab") << "/opt/a\tb/horavox"
                         << R"("/opt/a\tb/horavox")";
    // The desktop entry specification does not allow an equals sign in the path of the executable,
    // and escaping cannot help.
    QTest::newRow("equals sign") << "/opt/a=b/horavox"
                                 << "";
    // The literal is split so that the b is not read as part of the hex escape.
    QTest::newRow("other control character") << QStringLiteral("/opt/a\x01"
                                                               "b/horavox")
                                             << "";
    QTest::newRow("relative") << "horavox"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
}

void SettingsLogicTest::execValue()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(XdgAutostart::execValue(path), exec);
    const QByteArray entry = XdgAutostart::entryText(path);
    // Both functions must refuse the same paths, otherwise an entry without a usable Exec line
    // could be written.
    QCOMPARE(entry.isEmpty(), exec.isEmpty());
    if (!exec.isEmpty()) {
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        // One line per key: nothing in the path may start a new one.
        QVERIFY(QString::fromUtf8(entry).split(u'\n').contains(QStringLiteral("Exec=") + exec));
        QCOMPARE(entry.count('\n'), 10); // the ten keys, no more
    }
}

void SettingsLogicTest::entryFollowsXdgConfigHome()
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    XdgAutostart autostart(QStringLiteral("/opt/my clock/horavox"));
    const QString entry = dir.path() + QStringLiteral("/autostart/Zelkor.desktop");
    QCOMPARE(autostart.entryPath(), entry);
    QVERIFY(!autostart.isEnabled());
    // Disabling is successful whenever no entry is left, so calling it twice does no harm.
    QVERIFY(autostart.disable()); // nothing to remove

    QVERIFY(autostart.enable());
    QVERIFY(autostart.isEnabled());
    QFile f(entry);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    // The line breaks on both sides prove that the key stands on a line of its own, unescaped
    // blank included.
    QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/my clock/horavox\"\n")));
    QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(text.contains(QStringLiteral("\nIcon=") + appId() + u'\n'));

    QVERIFY(autostart.enable()); // again: replaced, not doubled
    QVERIFY(autostart.disable());
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!autostart.isEnabled());
    qunsetenv("XDG_CONFIG_HOME");
}

void SettingsLogicTest::entryFallsBackToHome_data()
{
    QTest::addColumn<QByteArray>("xdgConfigHome");
    // An empty value stands for a variable that is not set at all; the test turns it into
    // qunsetenv.
    QTest::newRow("unset") << QByteArray();
    // The XDG base directory rules demand absolute paths and tell programs to ignore others.
    QTest::newRow("relative, so invalid") << QByteArray("relative/config");
}

void SettingsLogicTest::entryFallsBackToHome()
{
    QFETCH(QByteArray, xdgConfigHome);
    QTemporaryDir home;
    // HOME is saved because the rest of the process needs the real one after this test.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    if (xdgConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdgConfigHome);
    XdgAutostart autostart(QStringLiteral("/opt/horavox"));
    QCOMPARE(autostart.entryPath(), home.path() + QStringLiteral("/.config/autostart/Zelkor.desktop"));
    qputenv("HOME", oldHome);
    qunsetenv("XDG_CONFIG_HOME");
}

void SettingsLogicTest::unwritableEntry()
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // A file where the folder should be: the entry cannot be written.
    QFile blocker(dir.path() + QStringLiteral("/autostart"));
    // Opening for writing creates the file, and a folder of the same name can then not be made.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart autostart(QStringLiteral("/opt/horavox"));
    QVERIFY(!autostart.enable());
    QVERIFY(!autostart.isEnabled());

    // A path that no entry can name is refused before anything is written.
    QVERIFY(QFile::remove(blocker.fileName()));
    // With the blocker gone the folder could be created, so a refusal now comes from the path
    // alone.
    XdgAutostart odd(QStringLiteral("/opt/a=b/horavox"));
    QVERIFY(!odd.enable());
    QVERIFY(!QFileInfo::exists(odd.entryPath()));

    // An entry that cannot be removed (here a folder in its place) is reported.
    QVERIFY(QDir().mkpath(autostart.entryPath() + QStringLiteral("/inside")));
    // A folder with something in it cannot be removed as a file. Disabling must return false here
    // and not take it for an entry that is already gone.
    QVERIFY(!autostart.disable());
    qunsetenv("XDG_CONFIG_HOME");
}

void SettingsLogicTest::defaultExecutableIsTheRunningOne()
{
    XdgAutostart autostart;
    // The canonical path has symbolic links resolved, so the comparison holds even when the test
    // is started through a link.
    QCOMPARE(autostart.executable(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QVERIFY(QFileInfo(autostart.executable()).isExecutable());
}

QTEST_GUILESS_MAIN(SettingsLogicTest)
#include "tst_settings_logic.moc"
