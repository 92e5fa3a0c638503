/*
 * Drives an alarm watcher through a simulated morning and checks when it rings, shows its box and
 * powers off, with fakes in place of sound, windows and the clock. The usual path is to store the
 * alarm and shutdown texts in a temporary config, arm with loadTimedSettings(), then advance the
 * fake clock while calling onSecond(). Hooks append time-stamped entries to one log, which the
 * cases compare along with the fakes' counters. The cuckoo pause and an open box pump further
 * ticks from inside the running tick, so onSecond() is re-entered while a ring is in progress.
 */
#include "alarm/alarmwatcher.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakepoweroff.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace hv;

namespace {

// The alarm texts below spell this date out as 2020年4月6日, so the two must change together.
const QDate day(2020, 4, 6);

QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(day, QTime(h, m, s, ms));
}

// A watcher with a fake clock, box and power-off; its sound writes a log stamped with the fake
// time, and its pauses let the clock window's second ticks through as the real ones would.
struct Rig {
    QTemporaryDir dir;
    ConfigFile config{dir.filePath(QStringLiteral("install.ini"))};
    FakeClock clock{at(7, 29, 50, 300)};
    FakeDialogs dialogs;
    FakePowerOff power;
    QStringList log;
    bool mp3Plays = true;
    // Declared after the objects it is built from, so they exist before it and outlive it. The
    // hooks set in the constructor capture this, so a Rig has to stay where it was built.
    AlarmWatcher watcher{config, clock, dialogs, power};

    Rig()
    {
        AlarmSound &s = watcher.sound();
        s.playCuckoo = [this] { note(QStringLiteral("cuckoo")); };
        s.speakTime = [this] { note(QStringLiteral("speak")); };
        s.loopMp3 = [this](const QString &path) {
            note(QStringLiteral("loop ") + QFileInfo(path).fileName());
            return mp3Plays;
        };
        s.stopSound = [this] { note(QStringLiteral("stop")); };
        // Replaces the real pause with a simulated one. Ticks that fall into the pause reach the
        // watcher while its ring is still on the call stack.
        s.waitPumping = [this](int ms) { pump(ms); };
        dialogs.onMessage = [this](const QString &) { note(QStringLiteral("box")); };
        power.onPowerOff = [this] { note(QStringLiteral("power off")); };
    }
    // Entries look like cuckoo@07:30:00.002. The milliseconds matter: .002 marks a regular tick,
    // .502 a moment after the cuckoo pause.
    void note(const QString &what) { log << what + u'@' + clock.now().toString(QStringLiteral("HH:mm:ss.zzz")); }
    // Writes both keys, so leaving out the shutdown also clears one stored earlier. Only the file
    // changes here; the watcher takes the values over in loadTimedSettings().
    void store(const QString &alarm, const QString &shutdown = {})
    {
        config.write(key::AlarmTime, alarm);
        config.write(key::ShutdownTime, shutdown);
    }
    // The clock window's tick comes just after each wall-clock second.
    void tickAt(const QDateTime &t)
    {
        clock.set(t);
        watcher.onSecond();
    }
    void pump(int ms)
    {
        // Fixed before the loop because the ticks move the clock. It should lie beyond any pause
        // or open box begun on the way, since the closing set() puts the clock at this moment even
        // if a nested pump has gone further.
        const QDateTime end = clock.now().addMSecs(ms);
        for (;;) {
            // Read afresh on each pass: a tick that rings runs nested pumps, and the clock may be
            // many seconds further on when it returns.
            const QDateTime t = clock.now();
            // Lands 2 ms into the next second. From 07:29:50.300 it adds 702 ms and gives
            // 07:29:51.002; from there the steps are exactly 1000 ms.
            const QDateTime next = t.addMSecs(1000 - t.time().msec() + 2);
            // A tick due exactly at the end is still delivered. A run to 07:31:00.000 therefore
            // stops after the tick at 07:30:59.002.
            if (next > end)
                break;
            tickAt(next);
        }
        clock.set(end);
    }
    void runUntil(const QDateTime &end) { pump(int(clock.now().msecsTo(end))); }
    // The user closes the box after holding it open for a while.
    void holdBoxOpen(int ms)
    {
        // Takes the place of the constructor's box hook, so it must be set before the ring.
        // Pumping inside the hook keeps the box call from returning while seconds go by, as a
        // modal box would.
        dialogs.onMessage = [this, ms](const QString &) {
            note(QStringLiteral("box"));
            pump(ms);
            note(QStringLiteral("box closed"));
        };
    }
};

} // namespace

// Qt Test calls a slot once per row of its _data partner. As the Rig is a local of the test
// function, no clock, config or log carries over between rows.
class AlarmWatcherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingIsWatchedUntilArmed();
    void loadReadsTheFourCopies();
    void ringsOnlyForTheExactForm_data();
    void ringsOnlyForTheExactForm();
    void cuckooThenSpokenTimeThenBox();
    void builtInPauseKeepsEventsFlowing();
    void ringToneLoopsUntilTheBoxCloses_data();
    void ringToneLoopsUntilTheBoxCloses();
    void stallAcrossTheAlarmSecondRingsOnce();
    void alarmWinsASharedSecond();
    void ringingKeepsALaterShutdown();
    void shutdownDuringThePauseOrTheBoxIsCarriedOut_data();
    void shutdownDuringThePauseOrTheBoxIsCarriedOut();
    void stallOverBothMomentsKeepsTheirOrder_data();
    void stallOverBothMomentsKeepsTheirOrder();
    void armingAgainWhileArmedSkipsNoSecond();
    void stallsAreCaughtUpJumpsAreNot_data();
    void stallsAreCaughtUpJumpsAreNot();
    void shutdownFiresOnce_data();
    void shutdownFiresOnce();
    void stoppingDisarmsBothAndArmingReloadsBoth();
    void deviceIsReadiedJustBeforeTheAlarm_data();
    void deviceIsReadiedJustBeforeTheAlarm();
};

void AlarmWatcherTest::nothingIsWatchedUntilArmed()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日7时30分5秒"_qs);
    // Delivers 69 ticks, 07:29:51 to 07:30:59, across both stored moments. The empty lastNowText()
    // below shows that an unarmed watcher does not even record the time.
    r.runUntil(at(7, 31, 0));
    QVERIFY(!r.watcher.isArmed());
    QCOMPARE(r.dialogs.shown.size(), 0);
    QCOMPARE(r.power.calls, 0);
    QVERIFY(r.watcher.lastNowText().isEmpty());
}

void AlarmWatcherTest::loadReadsTheFourCopies()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日8时"_qs);
    r.config.write(key::RingTone, u"/nowhere/tone.mp3"_qs);
    r.config.write(key::AlarmMessage, u"起床#?开会#?"_qs);
    // Has to exist before the load, or the one armedChanged it counts would be missed.
    QSignalSpy armed(&r.watcher, &AlarmWatcher::armedChanged);
    r.watcher.loadTimedSettings();
    QVERIFY(r.watcher.isArmed());
    QCOMPARE(armed.size(), 1);
    QCOMPARE(r.watcher.alarmTimeText(), u"2020年4月6日7时30分"_qs);
    QCOMPARE(r.watcher.shutdownTimeText(), u"2020年4月6日8时"_qs);
    QCOMPARE(r.watcher.ringTonePath(), u"/nowhere/tone.mp3"_qs);
    // The stored #? stands for a line break, and a trailing one is kept as well.
    QCOMPARE(r.watcher.alarmMessage(), u"起床\r\n开会\r\n"_qs);

    r.tickAt(at(7, 29, 51, 2));
    QCOMPARE(r.watcher.lastNowText(), u"2020年4月6日7时29分51秒"_qs);
    // The copies live until the next load, whatever the file says meanwhile.
    r.config.write(key::AlarmTime, QString());
    r.tickAt(at(7, 29, 52, 2));
    QCOMPARE(r.watcher.alarmTimeText(), u"2020年4月6日7时30分"_qs);
}

void AlarmWatcherTest::ringsOnlyForTheExactForm_data()
{
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QDateTime>("ringsAt"); // invalid: never rings
    QTest::newRow("minute form") << u"2020年4月6日7时30分"_qs << at(7, 30, 0, 2);
    QTest::newRow("second form") << u"2020年4月6日7时30分7秒"_qs << at(7, 30, 7, 2);
    QTest::newRow("hour form") << u"2020年4月6日8时"_qs << at(8, 0, 0, 2);
    // A full minute is written without its seconds, so a text ending in 0秒 matches no moment. The
    // same strictness rules out the leading zero and the full-width digits below.
    QTest::newRow("zero second written out") << u"2020年4月6日7时30分0秒"_qs << QDateTime();
    QTest::newRow("hour written 07") << u"2020年4月6日07时30分"_qs << QDateTime();
    QTest::newRow("full-width digits") << u"２０２０年４月６日７时３０分"_qs << QDateTime();
    QTest::newRow("in the past") << u"2020年4月6日7时29分"_qs << QDateTime();
    // The Rig arms at 07:29:50.300, inside this very second. Watching starts with the second after
    // it.
    QTest::newRow("the second it was armed in") << u"2020年4月6日7时29分50秒"_qs << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
}

void AlarmWatcherTest::ringsOnlyForTheExactForm()
{
    QFETCH(QString, alarm);
    QFETCH(QDateTime, ringsAt);
    Rig r;
    r.store(alarm);
    QDateTime rang;
    // Records when the box appears, not when the sound starts. No ring tone is stored, so the
    // cuckoo goes first and the expected time is the tick plus cuckooLeadMs.
    r.dialogs.onMessage = [&](const QString &) { rang = r.clock.now(); };
    r.watcher.loadTimedSettings();
    // Runs past 08:00 so that the hour form gets its moment, and gives the never-ringing rows over
    // half an hour to go wrong.
    r.runUntil(at(8, 1, 0));
    QCOMPARE(r.dialogs.shown.size(), ringsAt.isValid() ? 1 : 0);
    if (ringsAt.isValid())
        QCOMPARE(rang, ringsAt.addMSecs(AlarmWatcher::cuckooLeadMs));
}

void AlarmWatcherTest::cuckooThenSpokenTimeThenBox()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs);
    // This placeholder text names no file, which selects the cuckoo and the spoken time instead of
    // the looped tone.
    r.config.write(key::RingTone, u"打开铃声地址（默认布谷声+立即报时）.."_qs);
    r.config.write(key::AlarmMessage, u"起床#?吃早饭"_qs);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 30, 10));
    // The cuckoo starts on the tick at 00.002 and the pause lasts 1500 ms, giving 01.502 for the
    // rest. The box hook returns at once, so stop carries the same stamp.
    QCOMPARE(r.log, QStringList({u"cuckoo@07:30:00.002"_qs, u"speak@07:30:01.502"_qs, u"box@07:30:01.502"_qs,
                                 u"stop@07:30:01.502"_qs}));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.dialogs.shown[0].text, u"起床\r\n吃早饭"_qs);
    QCOMPARE(r.dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
    QVERIFY(!r.watcher.isArmed());
}

void AlarmWatcherTest::builtInPauseKeepsEventsFlowing()
{
    Rig r;
    // An empty hook makes the watcher use its own pause, which runs in real time and must process
    // events for the timer below to fire.
    r.watcher.sound().waitPumping = nullptr;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日7时30分1秒"_qs);
    r.watcher.loadTimedSettings();
    // The clock window's next tick arrives while the cuckoo pause runs.
    QTimer::singleShot(200, this, [&r] { r.tickAt(at(7, 30, 1, 2)); });
    r.tickAt(at(7, 30, 0, 2));
    // The fake clock moves only through tickAt(), so speak, box and stop carry the stamp of the
    // nested tick. Power off comes before speak because that tick arrived during the pause.
    QCOMPARE(r.log, QStringList({u"cuckoo@07:30:00.002"_qs, u"power off@07:30:01.002"_qs, u"speak@07:30:01.002"_qs,
                                 u"box@07:30:01.002"_qs, u"stop@07:30:01.002"_qs}));
}

void AlarmWatcherTest::ringToneLoopsUntilTheBoxCloses_data()
{
    QTest::addColumn<bool>("plays");
    QTest::newRow("playable file") << true;
    // Silence, but the message still shows.
    QTest::newRow("file that does not play") << false;
}

void AlarmWatcherTest::ringToneLoopsUntilTheBoxCloses()
{
    QFETCH(bool, plays);
    Rig r;
    QFile tone(r.dir.filePath(u"铃声.mp3"_qs));
    QVERIFY(tone.open(QIODevice::WriteOnly));
    // The path has to lead to an existing file for the tone to be chosen. Whether it plays is
    // decided by mp3Plays alone.
    tone.write("ID3");
    tone.close();
    r.mp3Plays = plays;
    r.store(u"2020年4月6日7时30分"_qs);
    r.config.write(key::RingTone, tone.fileName());
    r.holdBoxOpen(20000);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 31, 0));
    // Both rows expect the same log: a tone that fails to play neither falls back to the cuckoo
    // nor holds back the box. There is no pause either, so the box opens on the tick itself.
    QCOMPARE(r.log, QStringList({u"loop 铃声.mp3@07:30:00.002"_qs, u"box@07:30:00.002"_qs,
                                 u"box closed@07:30:20.002"_qs, u"stop@07:30:20.002"_qs}));
}

void AlarmWatcherTest::stallAcrossTheAlarmSecondRingsOnce()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs);
    r.watcher.loadTimedSettings();
    // The box stays open from 07:30:03.400 to 07:30:06.400, and the ticks inside it must not ring
    // a second time.
    r.holdBoxOpen(3000);
    r.tickAt(at(7, 29, 59, 2));
    // The GUI thread was busy for two seconds: the next tick arrives in 07:30:01.
    r.tickAt(at(7, 30, 1, 900));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.log.first(), u"cuckoo@07:30:01.900"_qs);
    r.watcher.loadTimedSettings(); // armed again: the moment has passed and stays quiet
    r.runUntil(at(7, 31, 0));
    QCOMPARE(r.dialogs.shown.size(), 1);
}

void AlarmWatcherTest::alarmWinsASharedSecond()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日7时30分"_qs);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 35, 0));
    QCOMPARE(r.dialogs.shown.size(), 1);
    // The shared shutdown is dropped, not postponed: five minutes later there is still no
    // power-off.
    QCOMPARE(r.power.calls, 0);
}

void AlarmWatcherTest::ringingKeepsALaterShutdown()
{
    // The box is closed at 07:30:02, before the shutdown's moment.
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日7时30分10秒"_qs);
    r.watcher.loadTimedSettings();
    // The pause ends at 01.502 and 500 ms more give 02.002, so the box closes together with a
    // tick.
    r.holdBoxOpen(500);
    r.runUntil(at(7, 30, 30));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QVERIFY(r.log.contains(u"box closed@07:30:02.002"_qs));
    // Both entries have the same stamp, so only their places in the log show that the sound stops
    // after the box closes. The check above rules out an index of -1 for the box.
    QVERIFY(r.log.indexOf(u"stop@07:30:02.002"_qs) > r.log.indexOf(u"box closed@07:30:02.002"_qs));
    QCOMPARE(r.power.calls, 1);
    QCOMPARE(r.log.last(), u"power off@07:30:10.002"_qs);

    // Without a shutdown to come the ring disarms the watcher, as before.
    Rig alone;
    alone.store(u"2020年4月6日7时30分"_qs);
    alone.watcher.loadTimedSettings();
    alone.runUntil(at(7, 31, 0));
    QCOMPARE(alone.dialogs.shown.size(), 1);
    QVERIFY(!alone.watcher.isArmed());

    // Arming again brings a stored moment back to life.
    alone.config.write(key::ShutdownTime, u"2020年4月6日7时45分"_qs);
    // The alarm text of 07:30 is still stored and is loaded again, but it has passed and stays
    // quiet; only the new shutdown is ahead.
    alone.watcher.loadTimedSettings();
    alone.runUntil(at(7, 50, 0));
    QCOMPARE(alone.power.calls, 1);
    QCOMPARE(alone.log.last(), u"power off@07:45:00.002"_qs);
}

void AlarmWatcherTest::shutdownDuringThePauseOrTheBoxIsCarriedOut_data()
{
    QTest::addColumn<QString>("shutdown");
    QTest::addColumn<QString>("powerOffEntry");
    QTest::newRow("during the cuckoo pause") << u"2020年4月6日7时30分1秒"_qs << u"power off@07:30:01.002"_qs;
    QTest::newRow("while the box is open") << u"2020年4月6日7时30分9秒"_qs << u"power off@07:30:09.002"_qs;
}

void AlarmWatcherTest::shutdownDuringThePauseOrTheBoxIsCarriedOut()
{
    QFETCH(QString, shutdown);
    QFETCH(QString, powerOffEntry);
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, shutdown);
    r.holdBoxOpen(15000);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 31, 0));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.power.calls, 1);
    QVERIFY(r.log.contains(powerOffEntry));
    // The power-off does not cut the ring short. The box opens at 01.502, stays for 15 s and the
    // sound stops at 16.502 in both rows.
    QCOMPARE(r.log.last(), u"stop@07:30:16.502"_qs);
}

void AlarmWatcherTest::stallOverBothMomentsKeepsTheirOrder_data()
{
    QTest::addColumn<QString>("shutdown");
    QTest::addColumn<QStringList>("log");
    // As if every second had had its tick: the earlier moment first.
    QTest::newRow("shutdown first") << u"2020年4月6日7时29分59秒"_qs
                                    << QStringList{u"power off@07:30:02.002"_qs, u"loop a.mp3@07:30:02.002"_qs,
                                                   u"box@07:30:02.002"_qs, u"stop@07:30:03.002"_qs};
    // The shutdown second comes after the alarm's: the first tick inside the box catches it.
    QTest::newRow("alarm first") << u"2020年4月6日7时30分1秒"_qs
                                 << QStringList{u"loop a.mp3@07:30:02.002"_qs, u"box@07:30:02.002"_qs,
                                                u"power off@07:30:03.002"_qs, u"stop@07:30:03.002"_qs};
}

void AlarmWatcherTest::stallOverBothMomentsKeepsTheirOrder()
{
    QFETCH(QString, shutdown);
    QFETCH(QStringList, log);
    Rig r;
    QFile tone(r.dir.filePath(u"a.mp3"_qs));
    QVERIFY(tone.open(QIODevice::WriteOnly));
    tone.close();
    r.config.write(key::RingTone, tone.fileName());
    r.store(u"2020年4月6日7时30分"_qs, shutdown);
    r.watcher.loadTimedSettings();
    // Sets the last second seen before the stall. The next tick at 07:30:02 then has 07:29:59 to
    // 07:30:02 to catch up on, which covers both moments.
    r.tickAt(at(7, 29, 58, 2));
    // Gives the box exactly one inner tick. In the alarm-first row it delivers the pending
    // shutdown; in the other row it must not repeat the one already done.
    r.dialogs.onMessage = [&r](const QString &) {
        r.note(u"box"_qs);
        r.tickAt(at(7, 30, 3, 2));
    };
    r.tickAt(at(7, 30, 2, 2));
    QCOMPARE(r.log, log);
    QCOMPARE(r.power.calls, 1);
    QCOMPARE(r.dialogs.shown.size(), 1);
}

void AlarmWatcherTest::armingAgainWhileArmedSkipsNoSecond()
{
    Rig r;
    r.store(QString(), u"2020年4月6日7时30分6秒"_qs);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 30, 5, 500));
    // The alarm is switched on right at the start of the shutdown's second, before its tick.
    r.clock.set(at(7, 30, 6, 0));
    // A first arming skips the second it happens in. Arming again must carry on from the last
    // tick, 07:30:05, or the shutdown due in this second would be lost.
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 30, 10));
    QCOMPARE(r.power.calls, 1);
}

void AlarmWatcherTest::stallsAreCaughtUpJumpsAreNot_data()
{
    QTest::addColumn<QDateTime>("nextTick");
    QTest::addColumn<bool>("timePasses");
    QTest::addColumn<int>("rings");
    // The alarm is at 07:30:00; the tick before came at 07:29:58.002.
    QTest::newRow("stall of 30 s") << at(7, 30, 28, 2) << true << 1;
    // The caught-up minute includes the current second: at 07:30:59 it reaches back to 07:30:00,
    // and one second later the alarm falls out of it.
    QTest::newRow("stall of 61 s: the moment is the last minute's first") << at(7, 30, 59, 2) << true << 1;
    QTest::newRow("stall of 62 s: older than a minute") << at(7, 31, 0, 2) << true << 0;
    QTest::newRow("clock set 20 s past it") << at(7, 30, 18, 2) << false << 0;
    QTest::newRow("woken from sleep an hour later") << at(8, 29, 58, 2) << false << 0;
}

void AlarmWatcherTest::stallsAreCaughtUpJumpsAreNot()
{
    // The watcher must tell elapsed time from a changed clock: set() stands for time that really
    // passed, jump() for a wall clock that moved without it. The 20 s jump would ring if only the
    // wall-clock gap counted.
    QFETCH(QDateTime, nextTick);
    QFETCH(bool, timePasses);
    QFETCH(int, rings);
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs);
    r.watcher.loadTimedSettings();
    r.tickAt(at(7, 29, 58, 2));
    if (timePasses)
        r.clock.set(nextTick);
    else
        r.clock.jump(nextTick);
    r.watcher.onSecond();
    r.runUntil(nextTick.addSecs(5));
    QCOMPARE(r.dialogs.shown.size(), rings);
}

void AlarmWatcherTest::shutdownFiresOnce_data()
{
    QTest::addColumn<QList<QDateTime>>("ticks");
    QTest::newRow("on time") << QList<QDateTime>{at(7, 30, 4, 2), at(7, 30, 5, 2), at(7, 30, 6, 2)};
    QTest::newRow("late tick in the same second") << QList<QDateTime>{at(7, 30, 4, 2), at(7, 30, 5, 800)};
    QTest::newRow("stall over the second") << QList<QDateTime>{at(7, 30, 4, 2), at(7, 30, 8, 2), at(7, 30, 9, 2)};
    // The shutdown fires at the first 07:30:05; passing that second again after the clock goes
    // back must not repeat it.
    QTest::newRow("clock set back over it")
        << QList<QDateTime>{at(7, 30, 5, 2), at(7, 30, 6, 2), at(7, 30, 3, 2), at(7, 30, 4, 2), at(7, 30, 5, 2)};
    QTest::newRow("two ticks in one second") << QList<QDateTime>{at(7, 30, 5, 2), at(7, 30, 5, 600)};
}

void AlarmWatcherTest::shutdownFiresOnce()
{
    QFETCH(QList<QDateTime>, ticks);
    Rig r;
    r.store(QString(), u"2020年4月6日7时30分5秒"_qs);
    r.watcher.loadTimedSettings();
    for (const QDateTime &t : ticks)
        r.tickAt(t);
    QCOMPARE(r.power.calls, 1);
    // The watcher keeps running after the moment has passed.
    QVERIFY(r.watcher.isArmed());
}

void AlarmWatcherTest::stoppingDisarmsBothAndArmingReloadsBoth()
{
    Rig r;
    r.store(u"2020年4月6日7时30分"_qs, u"2020年4月6日7时31分"_qs);
    r.watcher.loadTimedSettings();
    r.watcher.stopAlarm(); // the menu item "关闭闹钟"
    // The sound is stopped within the call itself, even though nothing was ringing; the clock has
    // not moved since the Rig was built.
    QCOMPARE(r.log, QStringList({u"stop@07:29:50.300"_qs}));
    // The config still holds both moments, so the silence shows that stopAlarm() drops the loaded
    // copies' effect until the next load.
    r.runUntil(at(7, 32, 0));
    QCOMPARE(r.dialogs.shown.size(), 0);
    QCOMPARE(r.power.calls, 0);

    r.store(u"2020年4月6日7时33分"_qs, u"2020年4月6日7时34分"_qs);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 35, 0));
    QCOMPARE(r.dialogs.shown.size(), 1);
    // Arming reloaded both: the alarm rang first, the shutdown a minute later.
    QCOMPARE(r.power.calls, 1);
    QCOMPARE(r.log.last(), u"power off@07:34:00.002"_qs);
}

void AlarmWatcherTest::deviceIsReadiedJustBeforeTheAlarm_data()
{
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("shutdown");
    QTest::addColumn<QStringList>("prepared");
    // The hook runs on the three ticks before the alarm, 57 to 59, and not on the alarm's own
    // tick.
    QTest::newRow("alarm") << u"2020年4月6日7时30分"_qs << QString()
                           << QStringList{u"07:29:57.002"_qs, u"07:29:58.002"_qs, u"07:29:59.002"_qs};
    // A shutdown makes no sound.
    QTest::newRow("shutdown only") << QString() << u"2020年4月6日7时30分"_qs << QStringList{};
    QTest::newRow("alarm in the past") << u"2020年4月6日7时29分"_qs << QString() << QStringList{};
}

void AlarmWatcherTest::deviceIsReadiedJustBeforeTheAlarm()
{
    QFETCH(QString, alarm);
    QFETCH(QString, shutdown);
    QFETCH(QStringList, prepared);
    Rig r;
    QStringList got;
    r.watcher.sound().prepare = [&] { got << r.clock.now().toString(QStringLiteral("HH:mm:ss.zzz")); };
    r.store(alarm, shutdown);
    r.watcher.loadTimedSettings();
    r.runUntil(at(7, 31, 0));
    QCOMPARE(got, prepared);
}

// The built-in pause and its single-shot timer need an application object with an event loop, but
// no GUI, since the dialogs are fake.
QTEST_GUILESS_MAIN(AlarmWatcherTest)
#include "tst_alarm_watcher.moc"
