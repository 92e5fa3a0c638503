/*
 * Runs AlarmClock through whole mornings on a fake clock and compares what it did with a log of
 * sounds and boxes stamped with the fake time. A test writes its alarms as config keys with add,
 * builds the clock with start, then moves time with runUntil, which calls onSecond once per
 * second, and answers boxes with press. The alarms have to be in the config before start, or be
 * followed by reload. Since the log, the fake dialogs and the fake notifications live in one Rig
 * per test, no state passes between tests.
 */
#include "alarm/alarmclock.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakenotifications.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace hv;

namespace {

// An alarm clock with a fake clock, box and notifications; its sound writes a log stamped with
// the fake time.
struct Rig {
    // Declaration order matters here: config takes its path from dir, and alarms comes last so
    // that it is destroyed before the objects it was built on.
    QTemporaryDir dir;
    ConfigFile config{dir.filePath(QStringLiteral("install.ini"))};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeNotifications notifications;
    QStringList log;
    std::unique_ptr<AlarmClock> alarms;

    explicit Rig(const QDateTime &start) : clock(start) {}
    // Writes the five keys of alarm n, for instance 闹钟2时间 and 闹钟2重复, and leaves the alarm switched
    // on. A test that wants it off overwrites the 开启 key afterwards.
    void add(int n, const QString &time, const QString &repeat, const QString &sound = {}, const QString &message = {})
    {
        const QString k = QStringLiteral("闹钟%1").arg(n);
        config.writeText(k + u"时间"_qs, time);
        config.writeText(k + u"重复"_qs, repeat);
        config.writeText(k + u"铃声"_qs, sound);
        config.writeText(k + u"提示"_qs, message);
        config.writeText(k + u"开启"_qs, QStringLiteral("开"));
    }
    void start()
    {
        alarms = std::make_unique<AlarmClock>(config, clock, dialogs, notifications);
        // The sound's actions are replaced before the first tick, so nothing is played and each
        // action becomes a log entry instead.
        AlarmSound &s = alarms->sound();
        s.playCuckoo = [this] { note(QStringLiteral("cuckoo")); };
        s.speakTime = [this] { note(QStringLiteral("speak")); };
        // Returning true reports that the loop started. Only the file name is logged, because the
        // temporary directory differs from run to run.
        s.loopMp3 = [this](const QString &path) {
            note(QStringLiteral("loop ") + QFileInfo(path).fileName());
            return true;
        };
        s.stopSound = [this] { note(QStringLiteral("stop")); };
        dialogs.onAsk = [this](const QString &text) { note(QStringLiteral("box ") + text); };
    }
    void note(const QString &what) { log << what + u'@' + clock.now().toString(QStringLiteral("HH:mm:ss")); }
    // A tick just after each wall-clock second up to `end`.
    void runUntil(const QDateTime &end)
    {
        // Each step lands 2 ms after the next full second: from 07:29:50.300 it adds 1000 - 300 +
        // 2 = 702 ms and reaches 07:29:51.002, and from there on it adds exactly 1000 ms.
        for (;;) {
            const QDateTime t = clock.now();
            const QDateTime next = t.addMSecs(1000 - t.time().msec() + 2);
            if (next > end)
                break;
            clock.set(next);
            alarms->onSecond();
        }
        // The clock is left on `end` itself without a further tick, so a later press is stamped
        // with that time. An `end` of 07:31:00.000 therefore has its last tick at 07:30:59.002.
        clock.set(end);
    }
    // Presses a button of the open box; the next box opens from the event loop.
    void press(int button)
    {
        // QVERIFY returns from this helper only: a failed answer marks the test as failed, but the
        // calling test still runs on.
        QVERIFY(dialogs.answer(button));
        QCoreApplication::processEvents();
    }
    // Keeps the box entries alone, so tests about timing need not care which sounds were logged in
    // between.
    QStringList boxes() const
    {
        QStringList out;
        for (const QString &l : log)
            if (l.startsWith(u"box"))
                out << l;
        return out;
    }
};

QDateTime at(const QDate &d, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(d, QTime(h, m, s, ms));
}

const QDate day(2024, 2, 5); // a Monday, an ordinary workday

} // namespace

class AlarmClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ringsOnTheRuleDaysOnly_data();
    void ringsOnTheRuleDaysOnly();
    void twoInOneSecondRingInTurn();
    void dueWhileABoxIsOpenWaitsItsTurn();
    void snoozeRingsAgain_data();
    void snoozeRingsAgain();
    void cuckooThenSpokenTimeUnlessAnswered();
    void ringToneLoopsUntilAnswered();
    void stallsAreCaughtUpJumpsAreNot_data();
    void stallsAreCaughtUpJumpsAreNot();
    void quietHoursDoNotSilenceIt();
    void switchedOffOrRemovedNeverRings();
    void nextAlarmFollowsTheSchedule();
};

void AlarmClockTest::ringsOnTheRuleDaysOnly_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("rings");
    // 2024-02-04 is a Sunday worked in exchange for the Spring Festival and 2024-02-12 a Monday
    // off, so both rules must follow the holiday table and not the weekday.
    QTest::newRow("工作日, 班 Sunday") << u"工作日"_qs << QDate(2024, 2, 4) << true;
    QTest::newRow("工作日, 休 Monday") << u"工作日"_qs << QDate(2024, 2, 12) << false;
    QTest::newRow("休息日, 班 Sunday") << u"休息日"_qs << QDate(2024, 2, 4) << false;
    QTest::newRow("休息日, 休 Monday") << u"休息日"_qs << QDate(2024, 2, 12) << true;
    QTest::newRow("周1,3,5 Wednesday") << u"周1,3,5"_qs << QDate(2024, 1, 17) << true;
    QTest::newRow("周1,3,5 Thursday") << u"周1,3,5"_qs << QDate(2024, 1, 18) << false;
    QTest::newRow("农历12-8 on 腊八") << u"农历12-8"_qs << QDate(2024, 1, 18) << true;
    QTest::newRow("农历2-10, leap month") << u"农历2-10"_qs << QDate(2023, 3, 31) << false;
    QTest::newRow("once, its day") << u"2024-02-06"_qs << QDate(2024, 2, 6) << true;
}

void AlarmClockTest::ringsOnTheRuleDaysOnly()
{
    QFETCH(QString, rule);
    QFETCH(QDate, date);
    QFETCH(bool, rings);
    // The tenth tick falls on 07:30:00.002, which the log shows as 07:30:00.
    Rig r(at(date, 7, 29, 50, 300));
    r.add(2, u"07:30"_qs, rule, {}, u"起床"_qs);
    r.start();
    r.runUntil(at(date, 7, 31, 0));
    // The run goes on through the rest of the minute, so this also shows that the later ticks of
    // 07:30 do not ring again.
    QCOMPARE(r.boxes(), rings ? QStringList{u"box 起床@07:30:00"_qs} : QStringList());
    QCOMPARE(r.notifications.shown.size(), rings ? 1 : 0);
    if (rings) {
        // The position in this list is the number that press takes: 0 confirms, 1 snoozes five
        // minutes, 2 snoozes ten.
        QCOMPARE(r.dialogs.asked.first().buttons, (QStringList{u"确定"_qs, u"5分钟后再响"_qs, u"10分钟后再响"_qs}));
        QCOMPARE(r.notifications.shown.first(), qMakePair(u"闹钟 07:30"_qs, u"起床"_qs));
    }
}

void AlarmClockTest::twoInOneSecondRingInTurn()
{
    // All three rules match this Monday and "7:30" means the same moment as "07:30". The alarms
    // are added as 3, 2, 5 but must ring by number: 2, 3, 5.
    Rig r(at(day, 7, 29, 58));
    r.add(3, u"07:30"_qs, u"每天"_qs, {}, u"三"_qs);
    r.add(2, u"7:30"_qs, u"工作日"_qs, {}, u"二"_qs);
    r.add(5, u"07:30"_qs, u"周1"_qs, {}, u"五"_qs);
    r.start();
    r.runUntil(at(day, 7, 30, 10));
    // One box at a time; the clock went on ticking meanwhile.
    QCOMPARE(r.boxes(), QStringList{u"box 二@07:30:00"_qs});
    // The open box is not counted, only the two alarms behind it.
    QCOMPARE(r.alarms->waiting(), 2);
    r.press(0);
    r.runUntil(at(day, 7, 30, 20));
    // Answering 三 at 07:30:20 opens 五 in the same second, and the second press closes that one.
    r.press(0);
    r.press(0);
    QCOMPARE(r.boxes(), (QStringList{u"box 二@07:30:00"_qs, u"box 三@07:30:10"_qs, u"box 五@07:30:20"_qs}));
    QCOMPARE(r.notifications.shown.size(), 3);
    QVERIFY(!r.alarms->isRinging());
    QVERIFY(r.dialogs.asked.isEmpty());
}

void AlarmClockTest::dueWhileABoxIsOpenWaitsItsTurn()
{
    Rig r(at(day, 7, 29, 58));
    r.add(2, u"07:30"_qs, u"每天"_qs, {}, u"早"_qs);
    r.add(4, u"07:31"_qs, u"每天"_qs, {}, u"晚"_qs);
    r.start();
    // The 07:31 alarm comes due under the open box and opens at 07:32:30, when the first is
    // answered. It is 90 s late by then, yet it still rings: waiting for a box is not treated like
    // a stall of the ticks.
    r.runUntil(at(day, 7, 32, 30));
    QCOMPARE(r.boxes(), QStringList{u"box 早@07:30:00"_qs});
    r.press(0);
    QCOMPARE(r.boxes(), (QStringList{u"box 早@07:30:00"_qs, u"box 晚@07:32:30"_qs}));
}

void AlarmClockTest::snoozeRingsAgain_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("again");
    // The snooze counts from the press, not from the ring: pressed at 07:30:20, five minutes lead
    // to 07:35:20.
    QTest::newRow("5 minutes") << 1 << u"box 起床@07:35:20"_qs;
    QTest::newRow("10 minutes") << 2 << u"box 起床@07:40:20"_qs;
}

void AlarmClockTest::snoozeRingsAgain()
{
    QFETCH(int, button);
    QFETCH(QString, again);
    Rig r(at(day, 7, 29, 58));
    r.add(2, u"07:30"_qs, u"每天"_qs, {}, u"起床"_qs);
    r.start();
    r.runUntil(at(day, 7, 30, 20, 500));
    r.press(button);
    QCOMPARE(r.log.last(), u"stop@07:30:20"_qs);
    // The expected time is cut from the log text after the '@'. It has whole seconds, so the half
    // second of the press at 07:30:20.500 must not show up in nextRing.
    QCOMPARE(r.alarms->nextRing(), QDateTime(day, QTime::fromString(again.mid(again.indexOf(u'@') + 1))));
    r.runUntil(at(day, 7, 45, 0));
    QCOMPARE(r.boxes(), (QStringList{u"box 起床@07:30:00"_qs, again}));
    r.press(0);
    // Answered: nothing more until tomorrow.
    r.runUntil(at(day, 8, 0, 0));
    QCOMPARE(r.boxes().size(), 2);
    QCOMPARE(r.alarms->nextRing(), at(day.addDays(1), 7, 30));

    // Switched off while snoozing: the snooze goes too.
    r.runUntil(at(day.addDays(1), 7, 30, 5));
    r.press(button);
    r.config.writeText(u"闹钟2开启"_qs, u"关"_qs);
    // The reload has to drop the pending snooze as well as the daily ring. Three boxes in total
    // means that the new day brought its 07:30 box and nothing after it.
    r.alarms->reload();
    r.runUntil(at(day.addDays(1), 8, 0, 0));
    QCOMPARE(r.boxes().size(), 3);
    QVERIFY(!r.alarms->nextRing().isValid());
}

void AlarmClockTest::cuckooThenSpokenTimeUnlessAnswered()
{
    Rig r(at(day, 7, 29, 59, 500));
    // Without a message the box falls back to the text "闹钟 07:30", and without a ring tone the
    // cuckoo plays.
    r.add(2, u"07:30"_qs, u"每天"_qs);
    r.add(3, u"07:31"_qs, u"每天"_qs);
    r.start();
    r.runUntil(at(day, 7, 30, 0, 100));
    QCOMPARE(r.log, (QStringList{u"cuckoo@07:30:00"_qs, u"box 闹钟 07:30@07:30:00"_qs}));
    // The spoken time follows on a real timer.
    QTRY_COMPARE_WITH_TIMEOUT(r.log.size(), 3, 10000);
    // The stamp is still 07:30:00 because the fake clock stands still while the real timer runs.
    QCOMPARE(r.log.last(), u"speak@07:30:00"_qs);
    r.press(0);

    r.runUntil(at(day, 7, 31, 0, 100));
    r.press(0); // answered within the cuckoo's lead: the time is not spoken any more
    // Waits in real time beyond the moment of speaking, so a time spoken by mistake would appear
    // as an extra entry below.
    QTest::qWait(AlarmWatcher::cuckooLeadMs + 500);
    // The first alarm left four entries, cuckoo, box, speak and stop, so the second one starts at
    // index 4.
    QCOMPARE(r.log.mid(4), (QStringList{u"cuckoo@07:31:00"_qs, u"box 闹钟 07:31@07:31:00"_qs, u"stop@07:31:00"_qs}));
}

void AlarmClockTest::ringToneLoopsUntilAnswered()
{
    Rig r(at(day, 7, 29, 59, 500));
    const QString tone = r.dir.filePath(QStringLiteral("tone.mp3"));
    QFile f(tone);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The content does not matter, as loopMp3 is replaced; the file just has to exist. gone.mp3 is
    // not created, and its alarm must fall back to the cuckoo.
    f.write("ID3");
    f.close();
    r.add(2, u"07:30"_qs, u"每天"_qs, tone, u"走"_qs);
    r.add(3, u"07:30"_qs, u"每天"_qs, r.dir.filePath(QStringLiteral("gone.mp3")), u"留"_qs);
    r.start();
    r.runUntil(at(day, 7, 30, 9));
    r.press(0);
    // The stop at 07:30:09 comes before the next alarm's cuckoo; the other way round it would
    // silence the alarm that has just begun.
    QCOMPARE(r.log, (QStringList{u"loop tone.mp3@07:30:00"_qs, u"box 走@07:30:00"_qs, u"stop@07:30:09"_qs,
                                 u"cuckoo@07:30:09"_qs, u"box 留@07:30:09"_qs}));
}

void AlarmClockTest::stallsAreCaughtUpJumpsAreNot_data()
{
    QTest::addColumn<int>("stallSeconds");
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("rings");
    // The last punctual tick is at 07:29:59, so a stall of n seconds finds the alarm n - 1 seconds
    // old: 29 s and 59 s still ring, 79 s is dropped.
    QTest::newRow("stall of 30 s over the second") << 30 << false << 1;
    QTest::newRow("stall of 60 s") << 60 << false << 1;
    QTest::newRow("stall of 80 s: too old") << 80 << false << 0;
    QTest::newRow("clock set forward over it") << 30 << true << 0;
}

void AlarmClockTest::stallsAreCaughtUpJumpsAreNot()
{
    QFETCH(int, stallSeconds);
    QFETCH(bool, jump);
    QFETCH(int, rings);
    Rig r(at(day, 7, 29, 0, 2));
    r.add(2, u"07:30"_qs, u"每天"_qs, {}, u"起床"_qs);
    r.start();
    r.runUntil(at(day, 7, 29, 59, 2));
    // The tick of 07:30:00 and those after it come late, all at once.
    const QDateTime late = at(day, 7, 29, 59, 2).addSecs(stallSeconds);
    // Both calls put the clock on the same time. jump stands for somebody setting the clock, set
    // for time that really passed, and only the latter is caught up.
    if (jump)
        r.clock.jump(late);
    else
        r.clock.set(late);
    // Two ticks at one and the same time: the second must not ring the alarm again.
    r.alarms->onSecond();
    r.alarms->onSecond();
    r.runUntil(at(day, 7, 32, 0));
    QCOMPARE(r.boxes().size(), rings);
    // A stall of 30 s gives "29" and one of 60 s gives "59", the second in which the late tick
    // arrived.
    if (rings)
        QCOMPARE(r.boxes().first(), u"box 起床@07:30:"_qs + QString::number(stallSeconds - 1).rightJustified(2, u'0'));
    // Tomorrow's ring is not lost either way.
    QCOMPARE(r.alarms->nextRing(), at(day.addDays(1), 7, 30));
}

void AlarmClockTest::quietHoursDoNotSilenceIt()
{
    Rig r(at(day, 7, 29, 58));
    // The quiet hours run over midnight, from 22:00 to 08:00, and so include 07:30.
    r.config.write(key::QuietStart, u"22:00"_qs);
    r.config.write(key::QuietEnd, u"08:00"_qs);
    r.add(2, u"07:30"_qs, u"每天"_qs);
    r.start();
    r.runUntil(at(day, 7, 30, 1));
    QVERIFY(r.log.contains(u"cuckoo@07:30:00"_qs));
    QCOMPARE(r.boxes().size(), 1);
}

void AlarmClockTest::switchedOffOrRemovedNeverRings()
{
    Rig r(at(day, 7, 29, 0));
    r.add(2, u"07:30"_qs, u"每天"_qs);
    r.add(3, u"07:30"_qs, u"每天"_qs);
    r.add(4, u"07:30"_qs, u"每周"_qs); // no known form
    r.config.writeText(u"闹钟2开启"_qs, u"关"_qs);
    r.start();
    // Created after start, so it counts just the signals from here on.
    QSignalSpy changed(r.alarms.get(), &AlarmClock::scheduleChanged);
    removeRepeatingAlarm(r.config, 3);
    r.alarms->reload();
    QVERIFY(changed.count() >= 1);
    // Alarms 2 and 4 remain: one that is switched off or has an unreadable repeat stays in the
    // list but has no next ring.
    QCOMPARE(r.alarms->alarms().size(), 2);
    r.runUntil(at(day, 7, 31, 0));
    QCOMPARE(r.boxes(), QStringList());
    QVERIFY(!r.alarms->nextRing().isValid());
    QCOMPARE(r.alarms->nextAlarmText(), u"下次闹钟：无"_qs);
}

void AlarmClockTest::nextAlarmFollowsTheSchedule()
{
    // Friday before the Spring Festival of 2024, evening.
    Rig r(at(QDate(2024, 2, 2), 20, 0));
    r.add(2, u"07:30"_qs, u"工作日"_qs);
    r.add(3, u"09:00"_qs, u"周6"_qs);
    r.start();
    // Alarm 3 rings on Saturday, a day before the workday alarm, whose next day is the worked
    // Sunday. With alarm 3 off, that Sunday is what remains.
    QCOMPARE(r.alarms->nextAlarmText(), u"下次闹钟：2月3日(周六) 09:00"_qs);
    r.config.writeText(u"闹钟3开启"_qs, u"关"_qs);
    r.alarms->reload();
    QCOMPARE(r.alarms->nextAlarmText(), u"下次闹钟：2月4日(周日) 07:30"_qs);
}

// A core application is enough: the boxes are fakes, and just the event loop is needed.
QTEST_GUILESS_MAIN(AlarmClockTest)
#include "tst_alarm_alarmclock.moc"
