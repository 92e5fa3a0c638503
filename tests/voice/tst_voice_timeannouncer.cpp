#include "core/platform/fake/fakeaudiooutput.h"
#include "core/platform/fake/fakeclock.h"
#include "voice/timeannouncer.h"
#include "voicetestutil.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace hv;

namespace {

// Reads a clip sequence back as a listener would: the numerals before 点 are the hour, those
// between 点 and 分 the minute. Fails (returns -1) on anything a Chinese listener would not
// hear as a clock time.
struct Heard {
    int hour = -1, minute = -1;
};

int digitOf(int clip)
{
    for (int d = 0; d < 10; ++d)
        if (SoundBank::digitClip(d) == clip)
            return d;
    return -1;
}

// 十 alone is 10, 十三 13, 二十 20, 二十三 23, a digit alone itself; 零 only as a leading zero
// when allowed.
int readNumber(const QList<int> &words, bool leadingZero)
{
    constexpr int ten = 3;
    if (words.isEmpty())
        return -1;
    if (leadingZero && words.size() == 2 && digitOf(words[0]) == 0) {
        const int u = digitOf(words[1]);
        return u >= 0 ? u : -1;
    }
    const int at = words.indexOf(ten);
    if (at < 0)
        return words.size() == 1 ? digitOf(words[0]) : -1;
    if (at > 1 || words.size() - at > 2)
        return -1;
    const int tens = at == 0 ? 1 : digitOf(words[0]);
    if (tens < 2 && at == 1)
        return -1; // 一十 and 零十 are not said
    const int units = at + 1 < words.size() ? digitOf(words[at + 1]) : 0;
    if (tens < 0 || units < 0 || (at + 1 < words.size() && units == 0))
        return -1;
    return tens * 10 + units;
}

Heard hear(const QList<int> &clips)
{
    constexpr int opening = 2, hourWord = 4, minuteWord = 6;
    Heard h;
    if (clips.size() < 4 || clips.first() != opening || clips.last() != minuteWord || clips.count(hourWord) != 1)
        return h;
    const int at = clips.indexOf(hourWord);
    h.hour = readNumber(clips.mid(1, at - 1), false);
    h.minute = readNumber(clips.mid(at + 1, clips.size() - at - 2), true);
    return h;
}

} // namespace

class TestTimeAnnouncer : public QObject {
    Q_OBJECT
private slots:
    void everyMinuteOfTheDay_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m < 60; ++m)
                QTest::addRow("%02d:%02d", h, m) << h << m;
    }
    void everyMinuteOfTheDay()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        const QList<int> clips = TimeAnnouncer::clipSequence(hour, minute);
        const Heard heard = hear(clips);
        QCOMPARE(heard.hour, hour);
        QCOMPARE(heard.minute, minute);
        // Minutes below ten always carry the leading 零, hours never do (except hour 0 itself).
        const int at = clips.indexOf(4);
        QCOMPARE(clips[at + 1] == SoundBank::digitClip(0), minute < 10);
        QCOMPARE(at == 2 && clips[1] == SoundBank::digitClip(0), hour == 0);
    }

    void knownSequences_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<int>>("clips");
        QTest::newRow("00:00") << QTime(0, 0) << QList<int>{2, 10, 4, 10, 10, 6};
        QTest::newRow("05:07") << QTime(5, 7) << QList<int>{2, 9, 4, 10, 13, 6};
        QTest::newRow("10:10") << QTime(10, 10) << QList<int>{2, 3, 4, 3, 6};
        QTest::newRow("11:01") << QTime(11, 1) << QList<int>{2, 3, 11, 4, 10, 11, 6};
        QTest::newRow("12:30") << QTime(12, 30) << QList<int>{2, 3, 5, 4, 7, 3, 6};
        QTest::newRow("20:45") << QTime(20, 45) << QList<int>{2, 5, 3, 4, 8, 3, 9, 6};
        QTest::newRow("23:59") << QTime(23, 59) << QList<int>{2, 5, 3, 7, 4, 9, 3, 15, 6};
        QTest::newRow("10:00") << QTime(10, 0) << QList<int>{2, 3, 4, 10, 10, 6};
        QTest::newRow("20:00") << QTime(20, 0) << QList<int>{2, 5, 3, 4, 10, 10, 6};
    }
    void knownSequences()
    {
        QFETCH(QTime, time);
        QFETCH(QList<int>, clips);
        QCOMPARE(TimeAnnouncer::clipSequence(time.hour(), time.minute()), clips);
    }

    void announceTimeSpeaksTheClockOnce()
    {
        FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 58)));
        SoundBank bank;
        FakeAudioOutput audio;
        TimeAnnouncer announcer(clock, bank, audio);
        announcer.announceTime();
        const auto events = audio.events();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].kind, FakeAudioOutput::Speak);
        // One sentence, seconds not spoken, clips straight from the bank.
        QCOMPARE(test::clipNumbers(bank, events[0].clips), (QList<int>{2, 5, 3, 7, 4, 9, 3, 15, 6}));
    }

    void newAnnouncementStopsTheRunningOne()
    {
        FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0)));
        SoundBank bank;
        FakeAudioOutput audio;
        audio.holdSpeech = true; // each sentence lasts until something cuts it
        {
            TimeAnnouncer announcer(clock, bank, audio);
            announcer.startAnnouncement();
            QVERIFY(audio.waitForEvents(1));
            clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, 31, 0)));
            announcer.startAnnouncement();
            QVERIFY(audio.waitForEvents(3));
            QTest::qWait(50); // nothing of the first sentence may follow
            const auto events = audio.events();
            QCOMPARE(events.size(), size_t(3));
            QCOMPARE(events[0].kind, FakeAudioOutput::Speak);
            QCOMPARE(events[1].kind, FakeAudioOutput::StopSpeech);
            QCOMPARE(events[2].kind, FakeAudioOutput::Speak);
            QCOMPARE(test::clipNumbers(bank, events[0].clips), TimeAnnouncer::clipSequence(12, 30));
            QCOMPARE(test::clipNumbers(bank, events[2].clips), TimeAnnouncer::clipSequence(12, 31));
        } // the destructor cuts the held sentence and joins its thread
    }

    void waitPumping_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("ms");
        QTest::newRow("milliseconds") << 1500.0 << 0 << 1500;
        QTest::newRow("seconds") << 0.3 << 1 << 300;
        QTest::newRow("minutes") << 0.005 << 2 << 300;
        QTest::newRow("hours") << (0.3 / 3600) << 3 << 300;
        QTest::newRow("own unit") << 3.0 << 100 << 300;
        QTest::newRow("nothing") << 0.0 << 0 << 0;
    }
    void waitPumping()
    {
        QFETCH(double, amount);
        QFETCH(int, unit);
        QFETCH(int, ms);
        // A steady stream of events must neither end the wait early nor be held up by it.
        int ticks = 0;
        QTimer stream;
        connect(&stream, &QTimer::timeout, [&] { ++ticks; });
        stream.start(10);
        // What the stream and a plain wait of the same length do on this machine now: a busy
        // machine delays both alike.
        QElapsedTimer t;
        t.start();
        QTest::qWait(ms);
        const qint64 plainLate = t.elapsed() - ms;
        const int plainTicks = ticks;
        ticks = 0;
        t.start();
        QVERIFY(TimeAnnouncer::waitPumping(amount, unit));
        const qint64 took = t.elapsed();
        QVERIFY2(took >= ms - 1 && took < ms + plainLate + 400,
                 qPrintable(QStringLiteral("%1 ms, a plain wait %2 ms late").arg(took).arg(plainLate)));
        QVERIFY2(ticks >= plainTicks / 2,
                 qPrintable(QStringLiteral("%1 ticks, %2 in a plain wait").arg(ticks).arg(plainTicks)));
    }

    void waitPumpingDefaultsToMilliseconds()
    {
        QElapsedTimer t;
        t.start();
        QVERIFY(TimeAnnouncer::waitPumping(200));
        QVERIFY(t.elapsed() >= 199 && t.elapsed() < 600);
    }
};

QTEST_GUILESS_MAIN(TestTimeAnnouncer)
#include "tst_voice_timeannouncer.moc"
