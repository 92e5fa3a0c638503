#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>

namespace hv {

// When the frames a device asks for will be heard, told from when it asks: each request comes
// at the earliest a fixed latency before its first frame plays, and later when the asking
// thread was held up. The earliest request over the stream fixes the stream's timeline; a
// stream that fell behind (an underrun) starts a new one. Times are steady-clock nanoseconds.
class AudioTimeline {
public:
    AudioTimeline(int rate, int64_t latencyNs, int64_t shiftNs)
        : m_rate(rate), m_latencyNs(latencyNs), m_shiftNs(shiftNs)
    {
    }

    // A request for `frames` frames at `nowNs`; returns when its first frame will be heard.
    int64_t request(int64_t nowNs, int frames)
    {
        const int64_t origin = nowNs - framesToNs(m_frames);
        if (!m_started || origin < m_origin || origin > m_origin + m_shiftNs)
            m_origin = origin;
        m_started = true;
        const int64_t heard = m_origin + framesToNs(m_frames) + m_latencyNs;
        m_frames += frames;
        return heard;
    }

    // Where in a buffer heard from `heardNs` a sound due at `dueNs` starts: a frame index, 0
    // when it is due already, none when it falls after the buffer's `frames` frames.
    std::optional<int> startFrame(int64_t heardNs, int64_t dueNs, int frames) const
    {
        const int64_t ahead = dueNs - heardNs;
        if (ahead <= 0)
            return 0;
        const int64_t f = ahead * m_rate / 1'000'000'000;
        return f < frames ? std::optional<int>(int(f)) : std::nullopt;
    }

private:
    int64_t framesToNs(int64_t frames) const { return frames * 1'000'000'000 / m_rate; }

    int m_rate;
    int64_t m_latencyNs;
    int64_t m_shiftNs;
    bool m_started = false;
    int64_t m_origin = 0;
    int64_t m_frames = 0;
};

} // namespace hv
