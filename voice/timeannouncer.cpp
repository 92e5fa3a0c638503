/*
 * Turns the time into a list of clips and speaks it on a worker thread. startAnnouncement() sets
 * m_pending and wakes run(), which clears the flag and calls announceTime(). The flags are guarded
 * by m_mutex, while the calls to the audio output are made without it. The destructor waits for
 * the worker, which uses the clock, bank and audio output, so these must outlive the announcer.
 */
#include "voice/timeannouncer.h"

#include "core/platform/audiooutput.h"
#include "core/platform/clock.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace hv {

TimeAnnouncer::TimeAnnouncer(const Clock &clock, const SoundBank &bank, AudioOutput &audio)
    : m_clock(clock), m_bank(bank), m_audio(audio)
{
}

TimeAnnouncer::~TimeAnnouncer()
{
    std::unique_lock lock(m_mutex);
    m_quit = true;
    m_wake.notify_all();
    if (!m_worker.joinable())
        return;
    // A cut releases the worker from speak() at once, whatever the sound thread is doing. Cut
    // again until it has left: it may have issued a sentence just after a cut.
    while (!m_finished) {
        // The worker needs the mutex to come back from speaking and set m_finished.
        lock.unlock();
        m_audio.stopSpeech();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_finished; });
    }
    lock.unlock();
    m_worker.join();
}

QList<int> TimeAnnouncer::clipSequence(int hour, int minute)
{
    constexpr int opening = SoundBank::OpeningClip, ten = SoundBank::TenClip, hourWord = SoundBank::HourWordClip,
                  minuteWord = SoundBank::MinuteWordClip;
    const int zero = SoundBank::digitClip(0);
    QList<int> clips{opening};

    // Ten is 十 alone and twenty 二十 with no unit. 23:05 becomes clips 2, 5, 3, 7, 4, 10, 9, 6.
    if (hour < 10) {
        clips << SoundBank::digitClip(hour);
    } else {
        if (hour >= 20)
            clips << SoundBank::digitClip(hour / 10);
        clips << ten;
        if (hour % 10)
            clips << SoundBank::digitClip(hour % 10);
    }
    clips << hourWord;

    const int tens = minute / 10, units = minute % 10;
    if (tens == 0) {
        // Minutes below ten are read with a leading 零, 零 零 for minute zero.
        clips << zero << SoundBank::digitClip(units);
    } else {
        if (tens >= 2)
            clips << SoundBank::digitClip(tens);
        clips << ten;
        if (units)
            clips << SoundBank::digitClip(units);
    }
    clips << minuteWord;
    return clips;
}

void TimeAnnouncer::announceTime()
{
    const QTime now = m_clock.now().time();
    QList<QByteArrayView> clips;
    for (int n : clipSequence(now.hour(), now.minute()))
        clips << m_bank.clip(n);
    m_audio.speak(clips);
}

void TimeAnnouncer::startAnnouncement()
{
    bool speaking;
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
        speaking = m_speaking;
        // The flag is already set, so a worker started here finds its first request without
        // needing the wake-up.
        if (!m_worker.joinable())
            m_worker = std::thread([this] { run(); });
    }
    // Cut the running announcement; the worker then takes the pending one.
    if (speaking)
        m_audio.stopSpeech();
    m_wake.notify_all();
}

void TimeAnnouncer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_quit; });
        // Quitting goes before a pending request, which is then dropped.
        if (m_quit) {
            m_finished = true;
            m_wake.notify_all();
            return;
        }
        // Cleared before speaking, so a request made meanwhile brings another round; several made
        // before the worker gets here become one.
        m_pending = false;
        m_speaking = true;
        // With the lock held during speech, startAnnouncement() would block its caller and could
        // not cut the sentence.
        lock.unlock();
        announceTime();
        lock.lock();
        m_speaking = false;
    }
}

bool TimeAnnouncer::waitPumping(double amount, int unit)
{
    double msPerUnit;
    switch (unit) {
    case 0:
        msPerUnit = 1;
        break;
    case 1:
        msPerUnit = 1000;
        break;
    case 2:
        msPerUnit = 60000;
        break;
    case 3:
        msPerUnit = 3600000;
        break;
    default:
        msPerUnit = unit;
        break;
    }
    const double ms = amount * msPerUnit;
    // Written as a negation so that NaN returns at once too.
    if (!(ms > 0))
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // QTimer takes an int; longer waits are chained.
    qint64 left = static_cast<qint64>(std::trunc(ms));
    while (left > 0) {
        // One day is 86,400,000 ms and fits an int; a wait of 30 hours runs as 24 and then 6.
        const int step = static_cast<int>(std::min<qint64>(left, 24LL * 3600 * 1000));
        timer.start(step);
        loop.exec();
        left -= step;
    }
    return true;
}

} // namespace hv
