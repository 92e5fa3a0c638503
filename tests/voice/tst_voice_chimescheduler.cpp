/*
 * Feeds a chime scheduler written sequences of clock readings and checks what reaches a fake audio
 * output: hour clips, spoken times, hand-over delays and device preparations. Most tests build a
 * Rig, write settings or flip switches, then call run(), which moves the wall clock and a separate
 * monotonic count and hands both to the scheduler. The difference between the two is what tells a
 * stall from a clock that was set. Announcements are made on another thread, so the fake clock is
 * locked and tests wait before reading events.
 */
#include "core/configfile.h"
#include "core/platform/clock.h"
#include "core/platform/fake/fakeaudiooutput.h"
#include "voice/chimescheduler.h"
#include "voice/timeannouncer.h"
#include "voicetestutil.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

using namespace hv;

namespace {

// The length picks the format: "12:59:59" has 8 characters, "12:59:59.990" has 12 and needs the
// milliseconds. The date is fixed, so "00:00:00" after "23:59:59" is a step back of nearly a day,
// for which run() counts no time.
QDateTime at(const QString &hms)
{
    return QDateTime(QDate(2024, 5, 1), QTime::fromString(hms, hms.size() > 8 ? "HH:mm:ss.zzz" : "HH:mm:ss"));
}

// Set by the test, read by the announcer's thread.
class LockedClock : public Clock {
public:
    // Copies the time under the lock, so the announcer's thread cannot read a date that set() is
    // halfway through storing.
    QDateTime now() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_now;
    }
    qint64 monotonicMs() const override { return 0; } // the scheduler is handed its readings
    void set(const QDateTime &t)
    {
        QMutexLocker lock(&m_mutex);
        m_now = t;
    }

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
};

// Everything a scheduler needs, with fakes, and the menu marks it sets.
struct Rig {
    // Members are built in this order and destroyed in reverse. The config needs the folder's
    // path, the announcer needs clock, bank and audio, and the scheduler must come after
    // everything it refers to, including the lists its callbacks write to.
    QTemporaryDir dir;
    ConfigFile config{dir.filePath("install.ini")};
    LockedClock clock;
    SoundBank bank;
    FakeAudioOutput audio;
    TimeAnnouncer announcer{clock, bank, audio};
    QList<bool> halfHourMarks, clickMarks;
    // The callbacks keep the whole history of marks, half hour first and click-to-speak second, so
    // a test can compare it with a list such as true, false. They capture this, so a Rig must stay
    // where it was built.
    ChimeScheduler chimes{config,
                          bank,
                          audio,
                          announcer,
                          {[this](bool on) { halfHourMarks << on; }, [this](bool on) { clickMarks << on; }}};

    // The previous tick and the elapsed time are kept between calls, so a second run() continues
    // the first. While last is invalid no tick has come, and the first one adds nothing to the
    // count.
    QDateTime last;
    qint64 monotonicMs = 0;

    // Feeds the ticks and returns what was played: clip numbers for the clip player, "speak
    // HH:mm" for announcements.
    QStringList run(const QStringList &ticks)
    {
        // Time passes between ticks, except into a tick marked "set", which the clock was set
        // to a second after the one before.
        for (const QString &tick : ticks) {
            const bool set = tick.startsWith(QStringLiteral("set "));
            const QDateTime t = at(set ? tick.mid(4) : tick);
            // A normal tick moves both clocks alike: 12:59:58 to 13:00:01 adds 3000 ms. With "set
            // 13:00:10" after 12:59:50 the wall clock jumps 20 s while the count grows by 1000 ms.
            // A step back gives a negative difference, which the maximum turns into 0, as a
            // monotonic clock may not run backwards.
            if (last.isValid())
                monotonicMs += set ? 1000 : std::max<qint64>(0, last.msecsTo(t));
            last = t;
            // The clock has to be set before onSecond(), because an announcement started by this
            // tick reads the time from the clock, not from the tick.
            clock.set(t);
            chimes.onSecond(t, monotonicMs);
        }
        QTest::qWait(30); // announcements run on the announcer's thread
        QStringList out;
        // These are the events since the Rig was built, so a later run() returns the earlier
        // sounds again. An announcement adds the bare word "speak"; tests that care about the time
        // spoken look at the event's clips.
        for (const auto &e : audio.events()) {
            if (e.kind == FakeAudioOutput::Clip)
                out << QString::number(test::clipNumber(bank, e.clips.value(0)));
            else if (e.kind == FakeAudioOutput::Speak)
                out << QStringLiteral("speak");
        }
        return out;
    }
};

} // namespace

class TestChimeScheduler : public QObject {
    Q_OBJECT
private slots:
    // The chime falls one second before the hour it names, and its clip is 16 plus that hour:
    // 12:59:59 leads to hour 13 and clip 29, 23:59:59 to hour 0 and clip 16.
    void fullHour_data()
    {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("23:59:59 announces hour 0") << QStringList{"23:59:59"} << QStringList{"16"};
        QTest::newRow("22:59:59 announces hour 23") << QStringList{"22:59:59"} << QStringList{"39"};
        QTest::newRow("00:59:59 announces hour 1") << QStringList{"00:59:59"} << QStringList{"17"};
        QTest::newRow("12:59:57 is silent") << QStringList{"12:59:57"} << QStringList{};
        // A first tick has no earlier one to measure from, so the moment just before it is not
        // caught up.
        QTest::newRow("13:00:00 is silent") << QStringList{"13:00:00"} << QStringList{};
        QTest::newRow("12:59:59 late in its second") << QStringList{"12:59:59.990"} << QStringList{"29"};
        QTest::newRow("every second across the hour")
            << QStringList{"12:59:57", "12:59:58", "12:59:59", "13:00:00", "13:00:01"} << QStringList{"29"};
        // Both clocks move 3 s, so 12:59:59 was slept through and the tick at 13:00:01 plays the
        // missed clip. The tick after it must not play it again.
        QTest::newRow("stall over the moment is caught up once")
            << QStringList{"12:59:58", "13:00:01", "13:00:02"} << QStringList{"29"};
        QTest::newRow("two ticks in the same second count once")
            << QStringList{"12:59:59.002", "12:59:59.980", "13:00:00"} << QStringList{"29"};
        // A gap of 55 s is still caught up; the next row's gap of 210 s is too long.
        QTest::newRow("stall within a minute") << QStringList{"12:59:10", "13:00:05"} << QStringList{"29"};
        QTest::newRow("stall of several minutes passes in silence")
            << QStringList{"12:58:00", "13:01:30"} << QStringList{};
        // The wall clock moves 20 s but the count only 1 s. That mismatch marks a clock change,
        // and a moment jumped over this way is not caught up.
        QTest::newRow("clock set 20 s past the moment") << QStringList{"12:59:50", "set 13:00:10"} << QStringList{};
        // After the step back 12:59:59 comes round a second time, but an hour already announced is
        // not repeated.
        QTest::newRow("clock stepped back over the moment")
            << QStringList{"12:59:59", "13:00:00", "12:59:58", "12:59:59", "13:00:00"} << QStringList{"29"};
        QTest::newRow("two hours in a row")
            << QStringList{"12:59:59", "13:00:00", "13:59:59"} << QStringList{"29", "30"};
    }
    void fullHour()
    {
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, played);
        Rig rig;
        QCOMPARE(rig.run(ticks), played);
    }

    // From the second before, the clip is handed over ahead with the time left to the moment,
    // and not played again on the moment; a moment reached late plays at once.
    void fullHourHandedOverAhead_data()
    {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QList<int>>("delays");
        // The moment is 12:59:59.000. The tick at 12:59:58.002 is the first in the second before
        // it and leaves 998 ms; the one at 12:59:57.002 is still too early to hand anything over.
        QTest::newRow("tick after the second")
            << QStringList{"12:59:57.002", "12:59:58.002", "12:59:59.002", "13:00:00.002"} << QList<int>{998};
        QTest::newRow("tick late in the second before")
            << QStringList{"12:59:58.950", "12:59:59.010"} << QList<int>{50};
        // Here and in the next row no tick fell in the second before, so no time is left to wait
        // and the delay is 0.
        QTest::newRow("first tick on the moment") << QStringList{"12:59:59.002"} << QList<int>{0};
        QTest::newRow("stall over the second before") << QStringList{"12:59:57.002", "13:00:00.002"} << QList<int>{0};
    }
    void fullHourHandedOverAhead()
    {
        QFETCH(QStringList, ticks);
        QFETCH(QList<int>, delays);
        Rig rig;
        QCOMPARE(rig.run(ticks), QStringList(delays.size(), QStringLiteral("29")));
        QList<int> got;
        for (const auto &e : rig.audio.events())
            got << e.delayMs;
        QCOMPARE(got, delays);
    }

    // Counts how often the output is told to get ready. The 15 ticks cover the approach and a few
    // seconds after: from 12:29:50 the last is 12:30:04. Where no sound will follow, the device
    // must be left alone.
    void deviceReadiedBeforeASound_data()
    {
        QTest::addColumn<bool>("halfHourOn");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("prepares");
        QTest::newRow("full hour") << false << "12:59:50" << 3;
        QTest::newRow("half hour when on") << true << "12:29:50" << 3;
        QTest::newRow("half hour when off") << false << "12:29:50" << 0;
        QTest::newRow("a silent minute") << true << "12:14:50" << 0;
    }
    void deviceReadiedBeforeASound()
    {
        QFETCH(bool, halfHourOn);
        QFETCH(QString, from);
        QFETCH(int, prepares);
        Rig rig;
        if (halfHourOn)
            rig.chimes.toggleHalfHourChime();
        QStringList ticks;
        for (int s = 0; s < 15; ++s)
            ticks << at(from).addSecs(s).toString("HH:mm:ss");
        rig.run(ticks);
        QCOMPARE(rig.audio.prepares(), prepares);
    }

    // The half hour speaks at HH:30:00 itself, unlike the full hour, which starts a second early.
    void halfHour_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("12:30:00") << true << QStringList{"12:29:59", "12:30:00", "12:30:01"} << QStringList{"speak"};
        QTest::newRow("seen twice") << true << QStringList{"12:30:00.003", "12:30:00.900", "12:30:01"}
                                    << QStringList{"speak"};
        // This row and the next have the same wall times and differ only in the count: 4000 ms for
        // the stall, which is caught up, and 1000 ms for the set clock, which is not.
        QTest::newRow("stalled over it") << true << QStringList{"12:29:58", "12:30:02"} << QStringList{"speak"};
        QTest::newRow("clock set past it") << true << QStringList{"12:29:58", "set 12:30:02"} << QStringList{};
        QTest::newRow("not at the full hour") << true << QStringList{"12:00:00", "12:00:01"} << QStringList{};
        QTest::newRow("not other seconds") << true << QStringList{"12:30:01", "12:30:59", "12:31:00"} << QStringList{};
        QTest::newRow("switched off") << false << QStringList{"12:29:59", "12:30:00"} << QStringList{};
    }
    void halfHour()
    {
        QFETCH(bool, on);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, played);
        Rig rig;
        if (on)
            rig.chimes.toggleHalfHourChime();
        QCOMPARE(rig.run(ticks), played);
        // After the opening clip 2 the list spells 十 (3), 二 (5), 点 (4), 三 (7), 十 (3), 分 (6).
        // Seconds are not spoken, so the row that stalled until 12:30:02 gives the same clips.
        if (!played.isEmpty()) // the clock read when speaking, here 12:30
            QCOMPARE(test::clipNumbers(rig.bank, rig.audio.events().at(0).clips), (QList<int>{2, 3, 5, 4, 7, 3, 6}));
    }

    // The second run carries on 1 s after 12:30:00, near enough to be caught up. Switching the
    // chime on must still not bring back a moment that passed while it was off.
    void halfHourMissedWhileOffStaysSilent()
    {
        Rig rig;
        rig.run({"12:29:59", "12:30:00"});
        rig.chimes.toggleHalfHourChime();
        QCOMPARE(rig.run({"12:30:01", "12:30:02"}), QStringList{});
    }

    // Each toggle changes three things together: the state the scheduler reports, the text in the
    // config and the menu mark.
    void halfHourToggle()
    {
        Rig rig;
        QVERIFY(!rig.chimes.halfHourChimeOn());
        rig.chimes.toggleHalfHourChime();
        QVERIFY(rig.chimes.halfHourChimeOn());
        QCOMPARE(rig.config.text(key::HalfHourChime), QStringLiteral("开"));
        rig.chimes.toggleHalfHourChime();
        QVERIFY(!rig.chimes.halfHourChimeOn());
        QCOMPARE(rig.config.text(key::HalfHourChime), QStringLiteral("关"));
        QCOMPARE(rig.halfHourMarks, (QList<bool>{true, false}));
        // The full hour cannot be switched off.
        QCOMPARE(rig.run({"12:29:59", "12:30:00", "12:59:59"}), QStringList{"29"});
    }

    void clickToSpeakToggle()
    {
        Rig rig;
        rig.config.write(key::ClickToSpeak, QStringLiteral("开"));
        // The mark starts unchecked whatever the file says, so the first toggle writes "开" again.
        rig.chimes.toggleClickToAnnounce();
        QCOMPARE(rig.config.text(key::ClickToSpeak), QStringLiteral("开"));
        rig.chimes.toggleClickToAnnounce();
        QCOMPARE(rig.config.text(key::ClickToSpeak), QStringLiteral("关"));
        QCOMPARE(rig.clickMarks, (QList<bool>{true, false}));
        QVERIFY(rig.halfHourMarks.isEmpty());
        QVERIFY(!rig.chimes.halfHourChimeOn());
    }

    // Only the text 关 keeps a press from speaking; a missing key or an unknown text such as "on"
    // counts as switched on. The return value says whether the press led to speech.
    void pressOnTheTime_data()
    {
        QTest::addColumn<QString>("stored"); // "-" for a missing key
        QTest::addColumn<bool>("speaks");
        QTest::newRow("missing") << "-" << true;
        QTest::newRow("开") << "开" << true;
        QTest::newRow("other text") << "on" << true;
        QTest::newRow("关 drags") << "关" << false;
    }
    void pressOnTheTime()
    {
        QFETCH(QString, stored);
        QFETCH(bool, speaks);
        Rig rig;
        if (stored != "-")
            rig.config.write(key::ClickToSpeak, stored);
        rig.clock.set(at("20:45:10"));
        QElapsedTimer t;
        t.start();
        QCOMPARE(rig.chimes.onTimeLabelPressed(), speaks);
        QVERIFY(rig.audio.waitForEvents(speaks ? 1 : 0, 1000));
        // The wait above ends once the expected number of events is there; these 20 ms let a
        // surplus one show up before the count is checked.
        QTest::qWait(20);
        const auto events = rig.audio.events();
        QCOMPARE(events.size(), size_t(speaks ? 1 : 0));
        if (speaks) {
            QCOMPARE(test::clipNumbers(rig.bank, events[0].clips), (QList<int>{2, 5, 3, 4, 8, 3, 9, 6}));
            QVERIFY(t.elapsed() >= 1499); // the press pauses, keeping events flowing
        } else {
            QVERIFY(t.elapsed() < 500);
        }
    }

    // The window includes its start and excludes its end, and a start later than the end runs
    // across midnight. With 22:00 to 07:00 the chime for 22:00 is silent, while the one for 07:00
    // plays clip 23, which is 16 plus 7.
    void quietHours_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("played");
        // The full hour is judged by the hour it announces, the half hour by its own moment.
        QTest::newRow("22:00 announcement is inside") << "22:00"
                                                      << "07:00" << QStringList{"21:59:59"} << QStringList{};
        QTest::newRow("21:30 is before") << "22:00"
                                         << "07:00" << QStringList{"21:30:00"} << QStringList{"speak"};
        QTest::newRow("midnight") << "22:00"
                                  << "07:00" << QStringList{"23:59:59", "00:00:00", "00:30:00"} << QStringList{};
        QTest::newRow("06:30 is still inside") << "22:00"
                                               << "07:00" << QStringList{"06:30:00"} << QStringList{};
        QTest::newRow("07:00 announcement wakes") << "22:00"
                                                  << "07:00" << QStringList{"06:59:59"} << QStringList{"23"};
        QTest::newRow("noon is outside") << "22:00"
                                         << "07:00" << QStringList{"11:59:59", "12:30:00"}
                                         << QStringList{"28", "speak"};
        QTest::newRow("12:59:59 inside a midday window")
            << "12:30"
            << "13:30" << QStringList{"12:30:00", "12:59:59", "13:00:00"} << QStringList{};
        QTest::newRow("the window's end speaks") << "12:30"
                                                 << "13:30" << QStringList{"13:30:00"} << QStringList{"speak"};
        QTest::newRow("window ending on the hour announces it")
            << "12:00"
            << "13:00" << QStringList{"12:59:59"} << QStringList{"29"};
        // By its tick, 12:59:59 lies before the window; by the hour it announces, 13:00, it falls
        // in the window's only minute and stays silent.
        QTest::newRow("one-minute window on the hour") << "13:00"
                                                       << "13:01" << QStringList{"12:59:59"} << QStringList{};
        QTest::newRow("caught up after a stall, still quiet")
            << "12:30"
            << "13:30" << QStringList{"12:59:50", "13:00:20"} << QStringList{};
        // A start equal to the end is an empty window, not a whole day.
        QTest::newRow("equal times silence nothing") << "12:00"
                                                     << "12:00" << QStringList{"12:59:59"} << QStringList{"29"};
        QTest::newRow("no keys") << "-"
                                 << "-" << QStringList{"23:59:59", "00:30:00"} << QStringList{"16", "speak"};
    }
    void quietHours()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, played);
        Rig rig;
        if (start != u"-")
            rig.config.write(key::QuietStart, start);
        if (end != u"-")
            rig.config.write(key::QuietEnd, end);
        rig.chimes.toggleHalfHourChime();
        QCOMPARE(rig.run(ticks), played);
    }

    // The keys are written after the scheduler was built and still apply, so reading them once at
    // its start would not do. Hour 13, kept quiet, is not made up for at 13:00:00 although the
    // keys have changed by then; only clip 30 for hour 14 plays.
    void quietHoursReadWhenTheMomentComes()
    {
        Rig rig;
        rig.config.write(key::QuietStart, QStringLiteral("12:00"));
        rig.config.write(key::QuietEnd, QStringLiteral("14:00"));
        QCOMPARE(rig.run({"12:59:59"}), QStringList{});
        // Emptied by the page while the clock runs: the next hour speaks.
        rig.config.write(key::QuietStart, QString());
        rig.config.write(key::QuietEnd, QString());
        QCOMPARE(rig.run({"13:00:00", "13:59:59"}), QStringList{"30"});
    }

    // One unreadable end makes the whole window void, so 22:00 is announced with clip 38 even
    // though 07:00 is a valid time.
    void unusableQuietHoursAreSaidOnce()
    {
        Rig rig;
        rig.config.write(key::QuietStart, QStringLiteral("22点"));
        rig.config.write(key::QuietEnd, QStringLiteral("07:00"));
        // ignoreMessage() fails the test if the warning does not come, and failOnWarning() below
        // fails it if the warning comes again, so together they demand exactly one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^quiet hours \"22点-07:00\" are not")));
        QCOMPARE(rig.run({"21:59:59"}), QStringList{"38"});
        QTest::failOnWarning(QRegularExpression(QStringLiteral("quiet hours")));
        QCOMPARE(rig.run({"22:00:00", "22:59:59"}), (QStringList{"38", "39"}));
    }

    // Quiet hours hold back only what the ticks start. A press at 20:45:10, inside the window, is
    // still answered.
    void pressSpeaksInQuietHours()
    {
        Rig rig;
        rig.config.write(key::QuietStart, QStringLiteral("20:00"));
        rig.config.write(key::QuietEnd, QStringLiteral("21:00"));
        rig.clock.set(at("20:45:10"));
        QVERIFY(rig.chimes.onTimeLabelPressed());
        QVERIFY(rig.audio.waitForEvents(1, 5000));
        QCOMPARE(test::clipNumbers(rig.bank, rig.audio.events().at(0).clips), (QList<int>{2, 5, 3, 4, 8, 3, 9, 6}));
    }

    // Built without a Rig because the bank has to read the user's folder. No mark callbacks are
    // passed, so toggling must work without them.
    void userVoiceInAnnouncements()
    {
        // A few clips of the user's own (here: bytes that only need to be a playable WAVE);
        // the full-hour and the spoken time take them, every other clip stays built in.
        QTemporaryDir dir;
        // 16-bit mono PCM at 16 kHz; the last sample byte tells whose clip was played.
        auto spit = [&dir](const char *name, const QByteArray &pcm) {
            const QByteArray fmt = QByteArray::fromHex("01000100803e0000007d000002001000");
            // Each size is one byte followed by three zeros, a little-endian number of at most
            // 255. With 64 sample bytes the body is 8 + 4 + 16 + 4 + 4 + 64 = 100, so the samples
            // may not exceed 219 bytes.
            const QByteArray body = "WAVEfmt " + QByteArray::fromHex("10000000") + fmt + "data" +
                                    QByteArray(1, char(pcm.size())) + QByteArray(3, '\0') + pcm;
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF" + QByteArray(1, char(body.size())) + QByteArray(3, '\0') + body);
        };
        spit("02.wav", QByteArray(64, 'a'));
        spit("03.wav", QByteArray(64, 'b'));
        spit("29.wav", QByteArray(64, 'c'));
        ConfigFile config(dir.filePath(QStringLiteral("install.ini")));
        LockedClock clock;
        const SoundBank builtIn;
        SoundBank bank(dir.path());
        FakeAudioOutput audio;
        TimeAnnouncer announcer{clock, bank, audio};
        ChimeScheduler chimes{config, bank, audio, announcer};
        chimes.toggleHalfHourChime();
        for (const char *t : {"12:29:59", "12:30:00", "12:59:59"}) {
            clock.set(at(QString::fromLatin1(t)));
            chimes.onSecond(at(QString::fromLatin1(t)), at(QString::fromLatin1(t)).toMSecsSinceEpoch());
            // t[3] is the tens digit of the minutes, which is 3 only in "12:30:00". Without the
            // wait the loop could set the clock to 12:59:59 before the announcer has read it.
            if (t[3] == '3') // the announcer reads the clock on its own thread: let it read 12:30
                QVERIFY(audio.waitForEvents(1, 5000));
        }
        QVERIFY(audio.waitForEvents(2, 5000));
        const auto events = audio.events();
        QCOMPARE(events.size(), size_t(2));
        QCOMPARE(events[0].kind, FakeAudioOutput::Speak);
        // 12:30 is 2 十 二 点 三 十 分: the user's 2 and 十 (3), the built-in rest.
        QStringList spoken;
        for (QByteArrayView v : events[0].clips)
            spoken << (v.endsWith("a")   ? QStringLiteral("u2")
                       : v.endsWith("b") ? QStringLiteral("u3")
                                         : QStringLiteral("b%1").arg(test::clipNumber(builtIn, v)));
        QCOMPARE(spoken.join(u' '), QStringLiteral("u2 u3 b5 b4 b7 u3 b6"));
        QCOMPARE(events[1].kind, FakeAudioOutput::Clip);
        // Equal addresses show that the player got the bank's own bytes rather than a copy.
        QCOMPARE(events[1].clips.value(0).data(), bank.clip(29).data());
        QVERIFY(bank.clip(29).data() != builtIn.clip(29).data());
        QCOMPARE(events[1].clips.value(0).last(1), QByteArrayView("c"));
    }

    // Both presses go to one scheduler while the config changes in between, so a value remembered
    // from the first press would fail the second.
    void pressReadsTheSwitchEachTime()
    {
        Rig rig;
        rig.config.write(key::ClickToSpeak, QStringLiteral("关"));
        QVERIFY(!rig.chimes.onTimeLabelPressed());
        rig.config.write(key::ClickToSpeak, QStringLiteral("开"));
        QVERIFY(rig.chimes.onTimeLabelPressed());
    }
};

QTEST_GUILESS_MAIN(TestChimeScheduler)
#include "tst_voice_chimescheduler.moc"
