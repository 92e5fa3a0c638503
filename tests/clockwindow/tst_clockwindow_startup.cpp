/*
 * Runs runStartup with a recording view, a fake lock and fake dialogs, then checks the outcome,
 * the view calls and the messages. The tests write a configuration file in a temporary directory,
 * or leave it out, before the run. The recorded calls fall into two parts: 27 that set up the
 * clock face, then those that apply the stored modes. A start that finds no file or another
 * running copy ends after the first part. The tests share one directory, so the configuration file
 * has to be cleared before each of them.
 */
#include "clockwindow/elements.h"
#include "clockwindow/startup.h"
#include "core/configfile.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakeinstancelock.h"
#include "core/textutil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace hv;

namespace {

// Records each call of the start-up as one line, so order and values show together.
class RecordingView : public ClockWindowView {
public:
    // Kept in call order and not cleared between runs, so a view passed to two start-ups holds the
    // calls of both.
    QStringList calls;
    void log(const QString &s) { calls << s; }
    static QString el(Element e) { return prefixOf(e); }
    void setPosition(int x, int y) override { log(QStringLiteral("position %1,%2").arg(x).arg(y)); }
    void setStartupOpacity(int a) override { log(QStringLiteral("startupOpacity %1").arg(a)); }
    // arg() takes a bool as an integer, so flags show as 0 or 1: an opacity of 150 with false
    // gives "transparency 150 0".
    void applyWindowTransparency(int a, bool c) override { log(QStringLiteral("transparency %1 %2").arg(a).arg(c)); }
    void startTick() override { log(QStringLiteral("tick")); }
    void refreshClockFace() override { log(QStringLiteral("refresh")); }
    void showTrayIcon() override { log(QStringLiteral("tray")); }
    void setElementColour(Element e, int c) override { log(QStringLiteral("colour %1 %2").arg(el(e)).arg(c)); }
    void setBackgroundColour(int c) override { log(QStringLiteral("background %1").arg(c)); }
    void setSize(int w, int h) override { log(QStringLiteral("size %1x%2").arg(w).arg(h)); }
    void setElementPlace(Element e, int x, int y) override
    {
        log(QStringLiteral("place %1 %2,%3").arg(el(e)).arg(x).arg(y));
    }
    void setElementFontSize(Element e, int p) override { log(QStringLiteral("font %1 %2").arg(el(e)).arg(p)); }
    void setShape(int s) override { log(QStringLiteral("shape %1").arg(s)); }
    void setTimeItalic(bool on) override { log(QStringLiteral("italic %1").arg(on)); }
    // Keeps the size alone, which is enough to tell a loaded picture from an unreadable one,
    // logged as "picture 0".
    void setBackgroundPicture(const QByteArray &b) override { log(QStringLiteral("picture %1").arg(b.size())); }
    void hideWeather() override { log(QStringLiteral("hideWeather")); }
    void toggleWeather() override { log(QStringLiteral("toggleWeather")); }
    void refreshWeather() override { log(QStringLiteral("refreshWeather")); }
    // The toggles take no value, so the line proves a flip was requested, not which state it led
    // to. A mode flipped twice would show as two lines.
    void toggleAlwaysOnTop() override { log(QStringLiteral("toggleTop")); }
    void toggleClickThrough() override { log(QStringLiteral("toggleClick")); }
    void toggleBackgroundTransparency() override { log(QStringLiteral("toggleBackground")); }
    void toggleHalfHourChime() override { log(QStringLiteral("toggleHalfHour")); }
};

// The exact calls for a file made by writeDefaults, in the order required. A changed default or a
// reordered call has to be changed here too. The order is not the same in each group: colours and
// places take 日期 before 星期, fonts take 星期 first. The length of this list also marks where the mode
// calls begin in storedModes.
const QStringList defaultFaceCalls = {
    QStringLiteral("position 510,10"),
    QStringLiteral("startupOpacity 150"),
    QStringLiteral("transparency 150 0"),
    QStringLiteral("tick"),
    QStringLiteral("refresh"),
    QStringLiteral("tray"),
    QStringLiteral("colour 时间 57472"),
    QStringLiteral("colour 日期 55512"),
    QStringLiteral("colour 星期 55512"),
    QStringLiteral("colour 农历 55512"),
    QStringLiteral("colour 天气 16777215"),
    QStringLiteral("colour 备忘录 55512"),
    QStringLiteral("background 0"),
    QStringLiteral("size 400x110"),
    QStringLiteral("place 时间 80,13"),
    QStringLiteral("place 日期 10,80"),
    QStringLiteral("place 星期 100,80"),
    QStringLiteral("place 农历 155,79"),
    QStringLiteral("place 天气 5,2"),
    QStringLiteral("place 备忘录 2,120"),
    QStringLiteral("font 时间 40"),
    QStringLiteral("font 星期 12"),
    QStringLiteral("font 日期 13"),
    QStringLiteral("font 农历 12"),
    QStringLiteral("font 天气 9"),
    QStringLiteral("font 备忘录 12"),
    QStringLiteral("shape 0"),
};

// Derives the face calls expected without a file from the default ones, so both lists keep the
// same calls in the same order.
QStringList zeroFaceCalls()
{
    QStringList z;
    for (QString c : defaultFaceCalls) {
        // Replaces whole runs of digits, so "position 510,10" becomes "position 0,0" and "size
        // 400x110" becomes "size 0x0". The element names hold no digits and stay as they are.
        c.replace(QRegularExpression(QStringLiteral("-?\\d+")), QStringLiteral("0"));
        z << c;
    }
    return z;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("install.ini")); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Without it, missingFile
    // would find the file of an earlier test. Other files in the directory, such as pic.bin, stay.
    void init() { QFile::remove(path()); }

    void defaultFile()
    {
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        RecordingView v;
        FakeInstanceLock lock;
        FakeDialogs dialogs;
        QCOMPARE(runStartup(v, c, lock, dialogs), StartupOutcome::Running);
        // Default modes: only always-on-top is on; weather off hides its element.
        const QStringList modes{QStringLiteral("italic 0"), QStringLiteral("hideWeather"), QStringLiteral("toggleTop")};
        QCOMPARE(v.calls, defaultFaceCalls + modes);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Each row pairs the lines of the settings section with the calls expected after the face
    // calls. PIC stands for a path known only at run time.
    void storedModes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("modeCalls");
        QTest::newRow("every mode on, in order")
            << QStringList{QStringLiteral("时间倾斜=1"),   QStringLiteral("界面底图启用=1"),
                           QStringLiteral("界面底图=PIC"), QStringLiteral("显示天气=开"),
                           QStringLiteral("开启置顶=开"),  QStringLiteral("穿透鼠标=开"),
                           QStringLiteral("背景透明=开"),  QStringLiteral("半点报时=开")}
            << QStringList{QStringLiteral("italic 1"),         QStringLiteral("picture 4"),
                           QStringLiteral("toggleWeather"),    QStringLiteral("refreshWeather"),
                           QStringLiteral("toggleTop"),        QStringLiteral("toggleClick"),
                           QStringLiteral("toggleBackground"), QStringLiteral("toggleHalfHour")};
        // A switched-off toggle gives no call, because a call would flip the mode on. Italic and
        // weather differ: italic is set to 0 explicitly, and weather is hidden.
        QTest::newRow("every mode off") << QStringList{QStringLiteral("时间倾斜=0"),  QStringLiteral("界面底图启用=0"),
                                                       QStringLiteral("显示天气=关"), QStringLiteral("开启置顶=关"),
                                                       QStringLiteral("穿透鼠标=关"), QStringLiteral("背景透明=关"),
                                                       QStringLiteral("半点报时=关")}
                                        << QStringList{QStringLiteral("italic 0"), QStringLiteral("hideWeather")};
        // Missing keys read as on: every toggle runs.
        QTest::newRow("empty section") << QStringList{}
                                       << QStringList{
                                              QStringLiteral("italic 0"),       QStringLiteral("toggleWeather"),
                                              QStringLiteral("refreshWeather"), QStringLiteral("toggleTop"),
                                              QStringLiteral("toggleClick"),    QStringLiteral("toggleBackground"),
                                              QStringLiteral("toggleHalfHour")};
        // The picture call is still made when the file cannot be read, with 0 bytes. The row also
        // shows that 2, not just 1, enables the picture.
        QTest::newRow("unreadable picture gives empty bytes")
            << QStringList{QStringLiteral("界面底图启用=2"), QStringLiteral("界面底图=/no/such/file.png"),
                           QStringLiteral("显示天气=关"),    QStringLiteral("开启置顶=关"),
                           QStringLiteral("穿透鼠标=关"),    QStringLiteral("背景透明=关"),
                           QStringLiteral("半点报时=关")}
            << QStringList{QStringLiteral("italic 0"), QStringLiteral("picture 0"), QStringLiteral("hideWeather")};
    }
    void storedModes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, modeCalls);
        const QString pic = m_dir.filePath(QStringLiteral("pic.bin"));
        {
            // The inner scope closes the file, so its four bytes are on disk before the start-up
            // reads them; they give the "picture 4" of the first row.
            QFile f(pic);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abcd");
        }
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The keys and values are Chinese, so the text goes through toGbk to get the encoding the
        // configuration is read in. With no lines, just the section header and blank lines remain.
        f.write(toGbk(QStringLiteral("[设置]\r\n") +
                      lines.join(QStringLiteral("\r\n")).replace(QStringLiteral("PIC"), pic) + QStringLiteral("\r\n")));
        f.close();
        RecordingView v;
        FakeInstanceLock lock;
        FakeDialogs dialogs;
        QCOMPARE(runStartup(v, ConfigFile(path()), lock, dialogs), StartupOutcome::Running);
        // Skips the 27 face calls, whose numbers are not checked here because the file holds none
        // of them. If fewer calls were made, mid() would give an empty list and the comparison
        // would fail.
        QCOMPARE(v.calls.mid(defaultFaceCalls.size()), modeCalls);
    }

    // Enum values travel as int and are cast back in the test. The messages are listed in the
    // order shown: the question first, then the result of the write, if one was tried.
    void missingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("blockWrite");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");
        const QString ask = startup_text::askCreate();
        QTest::newRow("yes") << int(Dialogs::Answer::Yes) << false << int(StartupOutcome::ConfigCreated)
                             << QStringList{ask, startup_text::created()};
        QTest::newRow("no") << int(Dialogs::Answer::No) << false << int(StartupOutcome::RunningNoConfig)
                            << QStringList{ask};
        QTest::newRow("yes, write fails") << int(Dialogs::Answer::Yes) << true << int(StartupOutcome::RunningNoConfig)
                                          << QStringList{ask, startup_text::createFailed()};
    }
    void missingFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, blockWrite);
        QFETCH(int, outcome);
        QFETCH(QStringList, messages);
        // The directory missing-dir is not created, so the file cannot be either, and the write
        // fails after the user has said yes.
        const QString file = blockWrite ? m_dir.filePath(QStringLiteral("missing-dir/install.ini")) : path();
        RecordingView v;
        FakeInstanceLock lock;
        FakeDialogs dialogs;
        dialogs.answers = {Dialogs::Answer(answer)};
        QCOMPARE(int(runStartup(v, ConfigFile(file), lock, dialogs)), outcome);
        QCOMPARE(dialogs.texts(), messages);
        // first() needs a non-empty list. The comparison above guarantees that, as it leaves the
        // test on a mismatch and each row expects at least the question.
        QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::YesNo);
        // Without a file every number is 0 and no stored mode is applied.
        QCOMPARE(v.calls, zeroFaceCalls());
        // A newly created file must hold the default text byte for byte, yet the calls checked
        // above were still the zero ones: its values are not applied in this run.
        if (outcome == int(StartupOutcome::ConfigCreated)) {
            QFile f(path());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), ConfigFile::defaultConfigText());
        } else {
            QVERIFY(!QFile::exists(path()));
        }
    }

    void removesWriteLeftovers()
    {
        // A kill between the temporary file's creation and its rename leaves it behind.
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        // Same directory and name as the configuration file plus a random-looking suffix, the form
        // a temporary file takes before it is renamed into place.
        const QString leftover = path() + QStringLiteral(".tMpAbC");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RecordingView v;
        FakeInstanceLock lock;
        FakeDialogs dialogs;
        // The held lock has to be tried first: a start that gets the lock deletes the leftover,
        // and there would be nothing left to check.
        lock.heldElsewhere = true;
        QCOMPARE(runStartup(v, c, lock, dialogs), StartupOutcome::AnotherCopy);
        QVERIFY2(QFile::exists(leftover), "the running copy may be writing it");
        lock.heldElsewhere = false;
        QCOMPARE(runStartup(v, c, lock, dialogs), StartupOutcome::Running);
        QVERIFY(!QFile::exists(leftover));
    }

    // With the lock held elsewhere the face is still set up from the file, but the start ends with
    // a message and a request to the running copy to show itself.
    void anotherCopy()
    {
        ConfigFile c(path());
        QVERIFY(c.writeDefaults());
        const QByteArray before = ConfigFile::defaultConfigText();
        RecordingView v;
        FakeInstanceLock lock;
        lock.heldElsewhere = true;
        FakeDialogs dialogs;
        QCOMPARE(runStartup(v, c, lock, dialogs), StartupOutcome::AnotherCopy);
        QCOMPARE(lock.showRequests, 1); // the running copy comes back
        QCOMPARE(dialogs.texts(), QStringList{startup_text::anotherCopy()});
        QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::Ok);
        QCOMPARE(v.calls, defaultFaceCalls); // no stored mode applied, nothing written back
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

// No GUI application is needed, since view and dialogs are fakes. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_clockwindow_startup.moc"
