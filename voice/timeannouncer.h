#pragma once
#include "voice/soundbank.h"

#include <QList>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hv {

class AudioOutput;
class Clock;

// Speaks the local time, hour and minute, from the clips of the sound bank: 23:59 is heard as
// 二十三点五十九分.
class TimeAnnouncer {
public:
    TimeAnnouncer(const Clock &clock, const SoundBank &bank, AudioOutput &audio);
    ~TimeAnnouncer();
    TimeAnnouncer(const TimeAnnouncer &) = delete;
    TimeAnnouncer &operator=(const TimeAnnouncer &) = delete;

    // Clip numbers, in playing order, that speak hour:minute.
    static QList<int> clipSequence(int hour, int minute);

    // Reads the clock once and speaks; returns when the last clip has ended or a newer
    // announcement cut it. Never call it on the GUI thread.
    void announceTime();
    // Starts an announcement on the announcer's own thread and returns at once. One still
    // speaking is stopped first, so two announcements never cut into each other.
    void startAnnouncement();

    // Waits amount x unit milliseconds while this thread keeps dispatching its events. Unit
    // codes: 0 ms, 1 s, 2 min, 3 h; any other value is the milliseconds per unit itself.
    static bool waitPumping(double amount, int unit = 0);

private:
    void run();

    const Clock &m_clock;
    const SoundBank &m_bank;
    AudioOutput &m_audio;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_speaking = false;
    bool m_quit = false;
    bool m_finished = false; // the worker has left run()
    std::thread m_worker;    // started with the first announcement
};

} // namespace hv
