/*
 * Tests the model behind the timed page without any widgets: calls go straight to the model, and
 * the results are read from its captions and enabled flags, the config file and the watcher. Each
 * test has its own Rig with fakes for clock, dialogs and power-off. Time passes by setting the
 * fake clock and calling the watcher's onSecond() by hand; only the label refresh is waited for in
 * real time.
 */
#include "alarm/alarmwatcher.h"
#include "alarm/timedpagemodel.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakepoweroff.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

namespace {

// No default file is written here, so keys read as empty until a test writes them or calls
// writeDefaults(). The model comes last because it is handed the watcher, config, dialogs and
// clock declared above it.
struct Rig {
    QTemporaryDir dir;
    ConfigFile config{dir.filePath(QStringLiteral("install.ini"))};
    FakeClock clock{QDateTime(QDate(2020, 4, 6), QTime(12, 0, 0))};
    FakeDialogs dialogs;
    FakePowerOff power;
    // Declared ahead of the watcher, whose sound hook counts in it.
    int stops = 0;
    // Only the fourth sound hook is filled in; it counts how often the watcher has the sound
    // stopped. It captures this, so a Rig must stay where it was built.
    AlarmWatcher watcher{config, clock, dialogs, power, AlarmSound{{}, {}, {}, [this] { ++stops; }, {}, {}}};
    TimedPageModel model{watcher, config, dialogs, clock};
};

} // namespace

class TimedPageModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultMoments_data();
    void defaultMoments();
    void switchingTheAlarmOnStoresAndArms();
    void switchingTheAlarmOffClearsAndDisarms();
    void stopButtonDisarmsAndClears();
    void savingTheShutdownArmsAStoredAlarmToo();
    void cancellingTheShutdownDisarmsAnArmedAlarm();
    void labelsFollowTheFileEverySecond();
    void chooseRingTone();
    void storedQuietHours_data();
    void storedQuietHours();
    void savingQuietHours_data();
    void savingQuietHours();
    void quietSaveOfferedOnlyForAChange();
};

void TimedPageModelTest::defaultMoments_data()
{
    // The time of day at which the page is opened on 6 April 2020, then the moments expected five
    // and ten minutes later.
    QTest::addColumn<QTime>("opened");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("shutdown");
    // Seconds of zero are left out: 12:05:00 is written as 12时5分.
    QTest::newRow("on the minute") << QTime(12, 0, 0) << u"2020年4月6日12时5分"_qs << u"2020年4月6日12时10分"_qs;
    QTest::newRow("half past") << QTime(12, 0, 30) << u"2020年4月6日12时5分30秒"_qs << u"2020年4月6日12时10分30秒"_qs;
    // 23:55 plus five minutes is midnight of the 7th. Hour, minute and second are all zero, so the
    // date stands alone. Five minutes later the zero hour is written, because a minute follows it.
    QTest::newRow("into the next day") << QTime(23, 55, 0) << u"2020年4月7日"_qs << u"2020年4月7日0时5分"_qs;
    // 6:55 plus five minutes is 7:00:00, which ends at the hour.
    QTest::newRow("onto the hour") << QTime(6, 55, 0) << u"2020年4月6日7时"_qs << u"2020年4月6日7时5分"_qs;
}

void TimedPageModelTest::defaultMoments()
{
    QFETCH(QTime, opened);
    QFETCH(QString, alarm);
    QFETCH(QString, shutdown);
    Rig r;
    // The model already exists at this point, so the defaults have to be worked out when asked
    // for, not when the model is built.
    r.clock.set(QDateTime(QDate(2020, 4, 6), opened));
    QCOMPARE(r.model.defaultAlarmTimeText(), alarm);
    QCOMPARE(r.model.defaultShutdownTimeText(), shutdown);
}

void TimedPageModelTest::switchingTheAlarmOnStoresAndArms()
{
    Rig r;
    // Stored but not live yet; switching the alarm on below makes the watcher load it too.
    r.config.write(key::ShutdownTime, u"2020年4月6日13时"_qs);
    QSignalSpy changed(&r.model, &TimedPageModel::changed);
    QCOMPARE(r.model.alarmButtonCaption(), u"开启闹钟"_qs);
    // Stored as typed: a moment in another form is not refused, it just never rings.
    r.model.toggleAlarm(u"/music/a.mp3"_qs, u"2020年4月6日07时5分"_qs, u"开会\n带电脑"_qs);
    QCOMPARE(r.model.alarmButtonCaption(), u"关闭闹钟"_qs);
    QVERIFY(r.model.stopAlarmEnabled());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(r.config.text(key::RingTone), u"/music/a.mp3"_qs);
    QCOMPARE(r.config.text(key::AlarmTime), u"2020年4月6日07时5分"_qs);
    // One line break has three forms: "\n" as typed, "#?" in the file, and "\r\n" in the watcher's
    // copy for display.
    QCOMPARE(r.config.text(key::AlarmMessage), u"开会#?带电脑"_qs);
    QVERIFY(r.watcher.isArmed());
    QCOMPARE(r.watcher.alarmMessage(), u"开会\r\n带电脑"_qs);
    // The stored shutdown became live with it.
    QCOMPARE(r.watcher.shutdownTimeText(), u"2020年4月6日13时"_qs);
    QCOMPARE(r.model.alarmLabel(), u"闹钟时间:2020年4月6日07时5分"_qs);
    QCOMPARE(r.model.shutdownLabel(), u"关机时间:2020年4月6日13时"_qs);
    QVERIFY(r.model.labelTimer().isActive());
}

void TimedPageModelTest::switchingTheAlarmOffClearsAndDisarms()
{
    Rig r;
    r.model.toggleAlarm(QString(), u"2020年4月6日12时5分"_qs, QString());
    // The same call switches off when the alarm is on. The time passed in is then not stored: the
    // key ends up empty.
    r.model.toggleAlarm(QString(), u"2020年4月6日12时5分"_qs, QString());
    QCOMPARE(r.model.alarmButtonCaption(), u"开启闹钟"_qs);
    QVERIFY(!r.watcher.isArmed());
    // One stop over both calls, so switching on does not stop the sound.
    QCOMPARE(r.stops, 1);
    QCOMPARE(r.config.text(key::AlarmTime), QString());
    // Enabled last, after the cancel disabled it.
    QVERIFY(r.model.stopAlarmEnabled());
}

void TimedPageModelTest::stopButtonDisarmsAndClears()
{
    Rig r;
    r.model.toggleAlarm(QString(), u"2020年4月6日12时5分"_qs, QString());
    // The same steps as switching off, except that the stop button stays disabled at the end.
    r.model.cancelAlarm();
    QVERIFY(!r.watcher.isArmed());
    QVERIFY(!r.model.stopAlarmEnabled());
    QCOMPARE(r.config.text(key::AlarmTime), QString());
    // The copy waits for the next load.
    QCOMPARE(r.watcher.alarmTimeText(), u"2020年4月6日12时5分"_qs);
    // The alarm is off: the button offers to switch it on.
    QCOMPARE(r.model.alarmButtonCaption(), u"开启闹钟"_qs);
}

void TimedPageModelTest::savingTheShutdownArmsAStoredAlarmToo()
{
    Rig r;
    // Present only in the file; the alarm itself is never switched on here. Saving a shutdown
    // loads both moments and arms the watcher for both.
    r.config.write(key::AlarmTime, u"2020年4月6日12时0分30秒"_qs);
    r.model.saveShutdown(u"2020年4月6日12时10分"_qs);
    QCOMPARE(r.config.text(key::ShutdownTime), u"2020年4月6日12时10分"_qs);
    QVERIFY(r.watcher.isArmed());
    QVERIFY(!r.model.saveShutdownEnabled());
    QVERIFY(r.model.cancelShutdownEnabled());
    QCOMPARE(r.model.shutdownLabel(), u"关机时间:2020年4月6日12时10分"_qs);
    // Two milliseconds past the stored second: a tick that comes slightly late must still ring.
    r.clock.set(QDateTime(QDate(2020, 4, 6), QTime(12, 0, 30, 2)));
    r.watcher.onSecond();
    QCOMPARE(r.dialogs.shown.size(), 1);
}

void TimedPageModelTest::cancellingTheShutdownDisarmsAnArmedAlarm()
{
    Rig r;
    r.model.toggleAlarm(QString(), u"2020年4月6日12时0分30秒"_qs, QString());
    r.model.saveShutdown(u"2020年4月6日12时10分"_qs);
    // The watcher is armed or disarmed as a whole, so cancelling the shutdown silences the alarm
    // as well.
    r.model.cancelShutdown();
    QVERIFY(!r.watcher.isArmed());
    QCOMPARE(r.config.text(key::ShutdownTime), QString());
    QVERIFY(r.model.saveShutdownEnabled());
    QVERIFY(!r.model.cancelShutdownEnabled());
    // This is the alarm's own second, so the missing dialog comes from the disarming and not from
    // a wrong time.
    r.clock.set(QDateTime(QDate(2020, 4, 6), QTime(12, 0, 30, 2)));
    r.watcher.onSecond();
    QCOMPARE(r.dialogs.shown.size(), 0);
    // The alarm's own setting is untouched.
    QCOMPARE(r.config.text(key::AlarmTime), u"2020年4月6日12时0分30秒"_qs);
}

void TimedPageModelTest::labelsFollowTheFileEverySecond()
{
    Rig r;
    // Before any refresh the labels hold their opening captions, with a full-width colon and no
    // moment.
    QCOMPARE(r.model.alarmLabel(), u"闹钟时间："_qs);
    QCOMPARE(r.model.shutdownLabel(), u"关机时间："_qs);
    r.model.saveShutdown(u"2020年4月6日12时10分"_qs);
    r.model.cancelShutdown();
    r.config.write(key::AlarmTime, u"2020年4月6日12时20分"_qs); // written by another page
    // Cancelling does not touch the label, which keeps the old moment until the next tick.
    QCOMPARE(r.model.shutdownLabel(), u"关机时间:2020年4月6日12时10分"_qs);
    // Created after the calls above, so that only a later signal from the label timer can end the
    // wait. The 1500 ms leave room for a one-second tick.
    QSignalSpy changed(&r.model, &TimedPageModel::changed);
    QVERIFY(changed.wait(1500));
    // Once refreshed, an empty key leaves just the caption with a plain colon.
    QCOMPARE(r.model.shutdownLabel(), u"关机时间:"_qs);
    QCOMPARE(r.model.alarmLabel(), u"闹钟时间:2020年4月6日12时20分"_qs);
}

void TimedPageModelTest::chooseRingTone()
{
    Rig r;
    r.dialogs.files = QStringList{u"/music/起床.mp3"_qs, QString()};
    QCOMPARE(r.model.chooseRingTone(), u"/music/起床.mp3"_qs);
    // The second answer is empty, as from a cancelled dialog, and is passed on as an empty string
    // so the caller can keep its old path.
    QCOMPARE(r.model.chooseRingTone(), QString());
    QCOMPARE(r.dialogs.filters, QStringList(2, u"MP3文件|*.mp3|WMA文件|*.wma|所有文件|*.*"_qs));
    // Choosing writes nothing.
    QCOMPARE(r.config.text(key::RingTone), QString());
}

void TimedPageModelTest::storedQuietHours_data()
{
    QTest::addColumn<QString>("start"); // "-" leaves the key out
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QTime>("shownStart");
    QTest::addColumn<QTime>("shownEnd");
    QTest::newRow("none: a night offered, unchecked") << "-"
                                                      << "-" << false << QTime(22, 0) << QTime(7, 0);
    QTest::newRow("stored") << "23:30"
                            << "6:00" << true << QTime(23, 30) << QTime(6, 0);
    // Empty values are what switching off leaves behind; they read as off, with the default night
    // offered.
    QTest::newRow("emptied") << ""
                             << "" << false << QTime(22, 0) << QTime(7, 0);
    // One value that is no time is enough to turn quiet hours off, even though the other one is
    // valid.
    QTest::newRow("not times") << "晚上"
                               << "07:00" << false << QTime(22, 0) << QTime(7, 0);
}

void TimedPageModelTest::storedQuietHours()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, on);
    QFETCH(QTime, shownStart);
    QFETCH(QTime, shownEnd);
    Rig r;
    r.config.writeDefaults();
    // Each key is left out or written by itself.
    if (start != u"-")
        r.config.write(key::QuietStart, start);
    if (end != u"-")
        r.config.write(key::QuietEnd, end);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(r.model.storedQuietHours(), (QuietHoursChoice{on, shownStart, shownEnd}));
}

void TimedPageModelTest::savingQuietHours_data()
{
    QTest::addColumn<QString>("before"); // "-" no keys, else "start end"
    QTest::addColumn<bool>("on");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QString>("after"); // "-" when the file must keep its bytes

    // Here the default night is a change, because the file holds no quiet hours until they are
    // ticked and saved.
    QTest::newRow("set on the default file") << "-" << true << QTime(22, 0) << QTime(7, 0) << "22:00 07:00";
    QTest::newRow("unchecked on the default file writes nothing") << "-" << false << QTime(22, 0) << QTime(7, 0) << "-";
    QTest::newRow("changed") << "22:00 07:00" << true << QTime(23, 0) << QTime(6, 30) << "23:00 06:30";
    QTest::newRow("same again writes nothing") << "22:00 07:00" << true << QTime(22, 0) << QTime(7, 0) << "-";
    // A single space splits into two empty strings, so both keys are expected to be empty.
    QTest::newRow("switched off empties both") << "22:00 07:00" << false << QTime(22, 0) << QTime(7, 0) << " ";
    // 7:5x is no time. Saving replaces both values and writes hours and minutes with two digits.
    QTest::newRow("written in the keys' own form")
        << "7:5x 7:00" << true << QTime(12, 30) << QTime(13, 30) << "12:30 13:30";
    // From 22:00 to 22:00 there is no window, so the model leaves the file alone.
    QTest::newRow("equal times are refused") << "-" << true << QTime(22, 0) << QTime(22, 0) << "-";
}

void TimedPageModelTest::savingQuietHours()
{
    QFETCH(QString, before);
    QFETCH(bool, on);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QString, after);
    Rig r;
    r.config.writeDefaults();
    if (before != u"-") {
        r.config.write(key::QuietStart, before.section(u' ', 0, 0));
        r.config.write(key::QuietEnd, before.section(u' ', 1, 1));
    }
    // Compares the file itself, so that a needless rewrite is noticed even when the values stay
    // equal.
    auto bytes = [&r] {
        QFile f(r.config.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray old = bytes();
    // Checks the setup: the file equals the default text exactly when the row stored nothing
    // beforehand.
    QCOMPARE(before == u"-", old == ConfigFile::defaultConfigText());

    r.model.saveQuietHours({on, start, end});
    // Has to return here, as "-" is a marker and not a pair of times to split.
    if (after == u"-") {
        QCOMPARE(bytes(), old);
        return;
    }
    QCOMPARE(r.config.text(key::QuietStart), after.section(u' ', 0, 0));
    QCOMPARE(r.config.text(key::QuietEnd), after.section(u' ', 1, 1));
    // What was saved is now what is stored, so there is nothing left to save.
    QVERIFY(!r.model.saveQuietHoursEnabled());
}

void TimedPageModelTest::quietSaveOfferedOnlyForAChange()
{
    Rig r;
    r.config.writeDefaults();
    QSignalSpy changed(&r.model, &TimedPageModel::changed);
    // Nothing has been edited yet, so there is no change to offer.
    QVERIFY(!r.model.saveQuietHoursEnabled());
    // On from 22:00 to 07:00 shows the same times as the default, but the file says off, so the
    // tick alone is a change.
    r.model.quietHoursEdited({true, QTime(22, 0), QTime(7, 0)});
    QVERIFY(r.model.saveQuietHoursEnabled());
    QCOMPARE(changed.size(), 1);
    r.model.quietHoursEdited({true, QTime(22, 0), QTime(22, 0)}); // no window
    QVERIFY(!r.model.saveQuietHoursEnabled());
    r.model.quietHoursEdited({false, QTime(22, 0), QTime(22, 0)}); // as stored: none
    QVERIFY(!r.model.saveQuietHoursEnabled());
    r.model.quietHoursEdited({true, QTime(21, 0), QTime(6, 0)});
    QVERIFY(r.model.saveQuietHoursEnabled());
    // Saving withdraws the offer by itself, with no further edit reported. It also moves the state
    // that later edits are compared with to 21:00–06:00.
    r.model.saveQuietHours({true, QTime(21, 0), QTime(6, 0)});
    QVERIFY(!r.model.saveQuietHoursEnabled());
    r.model.quietHoursEdited({true, QTime(21, 0), QTime(6, 0)}); // as stored now
    QVERIFY(!r.model.saveQuietHoursEnabled());
    r.model.quietHoursEdited({false, QTime(21, 0), QTime(6, 0)}); // switching off is a change
    QVERIFY(r.model.saveQuietHoursEnabled());
}

// A core application without a GUI is enough: the label timer needs an event loop, but there are
// no widgets.
QTEST_GUILESS_MAIN(TimedPageModelTest)
#include "tst_alarm_timedpagemodel.moc"
