#pragma once
#include <QByteArrayView>

namespace hv {

// The clips built into the program: 1 the cuckoo call, 2 the opening phrase, 3 "十", 4 "点",
// 6 "分", the ten digits (see digitClip), 16..39 the full-hour announcements of hours 0..23.
class SoundBank {
public:
    static constexpr int ClipCount = 39;

    SoundBank();
    // The whole WAVE image of clip n (1..39), read-only and alive for the whole run; empty when
    // n is out of range.
    QByteArrayView clip(int n) const;
    // The clip that speaks digit d (0..9); the clips are not in numeric order.
    static int digitClip(int d);
    // The clip that announces the full hour h (0..23).
    static int hourChimeClip(int h) { return 16 + h; }

private:
    QByteArrayView m_clips[ClipCount];
};

} // namespace hv
