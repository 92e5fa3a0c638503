#pragma once
#include "core/platform/audiooutput.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace hv {

// Records what was played. With holdSpeech set, speak() blocks like a real device until a newer
// speak() or stopSpeech() cuts it, so tests can see announcements overlap.
class FakeAudioOutput : public AudioOutput {
public:
    enum Kind { Speak, StopSpeech, Clip, Loop, Stop };
    struct Event {
        Kind kind;
        QList<QByteArrayView> clips; // Speak: the sequence; Clip: the one clip
        QString path;                // Loop
        int delayMs = 0;             // Clip: given ahead by playClipIn
    };

    bool speak(const QList<QByteArrayView> &clips) override
    {
        std::unique_lock lock(m_mutex);
        m_events.push_back({Speak, clips, {}});
        const int mine = ++m_speechSerial;
        m_changed.notify_all();
        if (holdSpeech)
            m_changed.wait(lock, [&] { return m_speechSerial != mine || m_cuts >= mine; });
        return !clips.isEmpty() && m_speechSerial == mine && m_cuts < mine;
    }
    void stopSpeech() override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({StopSpeech, {}, {}});
        m_cuts = m_speechSerial;
        m_changed.notify_all();
    }
    void playClip(QByteArrayView clip) override { record({Clip, {clip}, {}}); }
    void playClipIn(QByteArrayView clip, int delayMs) override { record({Clip, {clip}, {}, delayMs}); }
    // Kept apart from the events: it makes no sound.
    void prepare() override
    {
        std::lock_guard lock(m_mutex);
        ++m_prepares;
    }
    int prepares() const
    {
        std::lock_guard lock(m_mutex);
        return m_prepares;
    }
    bool playLoop(const QString &mp3Path) override
    {
        record({Loop, {}, mp3Path});
        return loopPlays;
    }
    void stop() override { record({Stop, {}, {}}); }

    std::vector<Event> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_prepares = 0;
    }
    // Waits until count events were recorded; false after timeoutMs.
    bool waitForEvents(size_t count, int timeoutMs = 5000) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= count; });
    }

    bool holdSpeech = false;
    bool loopPlays = true; // what playLoop() answers

private:
    void record(Event e)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(e));
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
    int m_speechSerial = 0;
    int m_cuts = 0;
    int m_prepares = 0;
};

} // namespace hv
