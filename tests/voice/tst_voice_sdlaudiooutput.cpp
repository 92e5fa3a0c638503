/*
 * Checks the SDL audio output against real time, and the timeline arithmetic behind timed clips
 * with plain numbers. The output tests measure how long calls take: speech must block until it
 * ends or is cut, while clips and loops must return at once. They also watch driver(), which names
 * the driver while the device is open and is empty once it has closed. The timeline tests need no
 * device and feed made-up request times straight to the class.
 */
#include "core/platform/linux/audiotimeline.h"
#include "core/platform/linux/sdlaudiooutput.h"
#include "voice/soundbank.h"

#include <QElapsedTimer>
#include <QtTest>
#include <thread>

using namespace hv;

namespace {

// Seconds of sound in a 16-bit stereo clip.
double seconds(QByteArrayView wave)
{
    // The sample rate sits at byte 24, the samples start at byte 44 and a 16-bit stereo frame
    // takes 4 bytes, so 88,244 bytes at 22,050 Hz last 1 second.
    const quint32 rate = qFromLittleEndian<quint32>(wave.data() + 24);
    return (wave.size() - 44) / 4.0 / rate;
}

// Requests to the device: when each comes (ms) and how many frames it asks for.
using Requests = QList<QPair<int, int>>;

} // namespace

// Runs on SDL's silent "dummy" driver, which keeps real-time pacing.
class TestSdlAudioOutput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other test functions, so the variable is set before any of
    // them opens a device.
    void initTestCase() { qputenv("SDL_AUDIODRIVER", "dummy"); }

    void speechBlocksForTheWholeSentence()
    {
        SoundBank bank;
        SdlAudioOutput out;
        const QList<QByteArrayView> clips{bank.clip(2), bank.clip(3), bank.clip(4), bank.clip(1)};
        double total = 0;
        for (auto c : clips)
            total += seconds(c);
        QElapsedTimer t;
        t.start();
        QVERIFY(out.speak(clips));
        const double took = t.elapsed() / 1000.0;
        QVERIFY2(took > total * 0.95 && took < total + 1.0,
                 qPrintable(QStringLiteral("%1 of %2").arg(took).arg(total)));
        QCOMPARE(out.driver(), QStringLiteral("dummy"));
    }

    void newerSpeechCutsTheRunningOne()
    {
        SoundBank bank;
        SdlAudioOutput out;
        bool firstEnded = true;
        QElapsedTimer t;
        t.start();
        qint64 firstReturned = -1;
        // speak() blocks, so the sentence to be cut needs its own thread. The 400 ms let it get
        // going before the second one takes over, and its results are read only after join(), when
        // nothing writes them any more.
        std::thread first([&] {
            firstEnded = out.speak({bank.clip(29)}); // about 5 s
            firstReturned = t.elapsed();
        });
        QTest::qWait(400);
        QVERIFY(out.speak({bank.clip(3)}));
        first.join();
        QVERIFY(!firstEnded);
        QVERIFY2(firstReturned < 1500, qPrintable(QString::number(firstReturned)));
        QVERIFY(t.elapsed() < 2500);
    }

    void stopSpeechCutsIt()
    {
        SoundBank bank;
        SdlAudioOutput out;
        bool ended = true;
        QElapsedTimer t;
        t.start();
        std::thread speaker([&] { ended = out.speak({bank.clip(39)}); });
        QTest::qWait(300);
        out.stopSpeech();
        speaker.join();
        QVERIFY(!ended);
        QVERIFY(t.elapsed() < 1500);
    }

    // An empty list and bytes that cannot be decoded both give false, the same answer as speech
    // that was cut.
    void nothingToPlayReturnsAtOnce()
    {
        SdlAudioOutput out;
        QElapsedTimer t;
        t.start();
        QVERIFY(!out.speak({}));
        QVERIFY(!out.speak({QByteArrayView("not a wave")}));
        QVERIFY(t.elapsed() < 1000);
    }

    void clipAndLoopDoNotBlock()
    {
        SoundBank bank;
        SdlAudioOutput out;
        QElapsedTimer t;
        t.start();
        out.playClip(bank.clip(1)); // 44,100 Hz: converted for this play
        out.playClip(bank.clip(29));
        QVERIFY(!out.playLoop(QStringLiteral("/nonexistent/ring.mp3")));
        // Any music file SDL_mixer reads will do for the loop path; no MP3 encoder is at hand.
        QTemporaryDir dir;
        QFile tune(dir.filePath(QStringLiteral("tune.wav")));
        QVERIFY(tune.open(QIODevice::WriteOnly));
        tune.write(bank.clip(3).toByteArray());
        // The bytes must be on disk before the loop opens the file by its name.
        tune.close();
        QVERIFY(out.playLoop(tune.fileName()));
        out.stop();
        QVERIFY(t.elapsed() < 500);
        // Speech still works after the other paths were used and stopped.
        QVERIFY(out.speak({bank.clip(11)}));
    }

    void deviceClosesWhenIdle()
    {
        SoundBank bank;
        SdlAudioOutput out(200);
        QVERIFY(out.speak({bank.clip(14)}));
        QCOMPARE(out.driver(), QStringLiteral("dummy"));
        // Closing happens some time after speak() has returned, once the 200 ms of idle time are
        // over, so the state is polled.
        QTRY_VERIFY_WITH_TIMEOUT(out.driver().isEmpty(), 3000);
        QVERIFY(out.speak({bank.clip(14)})); // and opens again
    }

    void preparedDeviceOpensAndClosesWhenIdle()
    {
        SdlAudioOutput out(200);
        out.prepare();
        QTRY_COMPARE_WITH_TIMEOUT(out.driver(), QStringLiteral("dummy"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(out.driver().isEmpty(), 5000);
    }

    void timedClipKeepsTheDeviceOpenUntilPlayed()
    {
        SoundBank bank;
        SdlAudioOutput out(200);
        QElapsedTimer t;
        t.start();
        out.playClipIn(bank.clip(29), 4000);
        QTRY_COMPARE_WITH_TIMEOUT(out.driver(), QStringLiteral("dummy"), 5000);
        // Closed only once the clip has played, long after the idle time.
        QTRY_VERIFY_WITH_TIMEOUT(out.driver().isEmpty(), 4000 + int(seconds(bank.clip(29)) * 1000) + 5000);
        // With an idle time of 200 ms, a device that took no account of the waiting clip would
        // have closed long before this.
        QVERIFY(t.elapsed() >= 4000);
    }

    // Rate 1,000 Hz: a frame is a millisecond. Each request: when it comes (ms) and its frames.
    void timelineTellsWhenAFrameIsHeard_data()
    {
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<int>("heard"); // of the last request's first frame
        using R = Requests;
        // A first request is heard 100 ms after it comes, and later ones follow on: 100, 200, 300.
        // In the second row 130 + 100 would be 230, but the frames continue at 200. In the third,
        // 100 + 100 = 200 is earlier than the 220 expected and wins. In the last, the sound ran
        // out at 200, so the request at 350 starts again at 450.
        QTest::newRow("steady") << R{{0, 100}, {100, 100}, {200, 100}} << 300;
        QTest::newRow("a late request moves nothing") << R{{0, 100}, {130, 100}} << 200;
        QTest::newRow("an earlier request corrects") << R{{20, 100}, {100, 100}} << 200;
        QTest::newRow("an underrun starts anew") << R{{0, 100}, {350, 100}} << 450;
    }
    void timelineTellsWhenAFrameIsHeard()
    {
        QFETCH(Requests, requests);
        QFETCH(int, heard);
        AudioTimeline line(1000, 100'000'000, 100'000'000);
        int64_t last = -1;
        // The milliseconds are widened before multiplying, as an int would overflow from 2,148 ms
        // on.
        for (const auto &[ms, frames] : requests)
            last = line.request(int64_t(ms) * 1'000'000, frames);
        QCOMPARE(last, int64_t(heard) * 1'000'000);
    }

    void timelinePlacesADueSound_data()
    {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("frame"); // -1: not in this buffer
        // The buffer is heard from 300 ms and holds 100 frames, so it covers 300 to 399. A sound
        // due at 340 starts at frame 340 - 300 = 40, and one due at 400 belongs to the next
        // buffer.
        QTest::newRow("overdue starts at once") << 250 << 0;
        QTest::newRow("inside") << 340 << 40;
        QTest::newRow("last frame") << 399 << 99;
        QTest::newRow("next buffer") << 400 << -1;
    }
    void timelinePlacesADueSound()
    {
        QFETCH(int, due);
        QFETCH(int, frame);
        const AudioTimeline line(1000, 100'000'000, 100'000'000);
        const std::optional<int> f = line.startFrame(300'000'000, int64_t(due) * 1'000'000, 100);
        QCOMPARE(f.value_or(-1), frame);
    }
};

QTEST_GUILESS_MAIN(TestSdlAudioOutput)
#include "tst_voice_sdlaudiooutput.moc"
