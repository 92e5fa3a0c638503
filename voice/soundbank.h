#pragma once
#include <QByteArrayView>
#include <mutex>

namespace hv {

// The clips built into the program: 1 the cuckoo call, 2 the opening phrase, 3 "十", 4 "点",
// 6 "分", the ten digits (see digitClip), 16..39 the full-hour announcements of hours 0..23.
class SoundBank {
public:
    static constexpr int ClipCount = 39;

    SoundBank() = default;
    // The whole WAVE image of clip n (1..39), read-only and alive for the whole run; empty when
    // n is out of range.
    QByteArrayView clip(int n) const;
    // The clip that speaks digit d (0..9); the clips are not in numeric order.
    static int digitClip(int d);
    // The clip that announces the full hour h (0..23).
    static int hourChimeClip(int h) { return 16 + h; }

private:
    // Looked up on first use: even finding a clip reads the page it starts on, and all 39 at
    // start-up would make a few megabytes of the program image resident for nothing.
    mutable std::mutex m_mutex;
    mutable QByteArrayView m_clips[ClipCount];
    mutable bool m_looked[ClipCount] = {};
};

} // namespace hv
