#pragma once
#include "voice/builtinclips.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <mutex>

namespace hv {

// The clips built into the program: 1 the cuckoo call, 2 the opening phrase, 3 "十", 4 "点",
// 6 "分", the ten digits (see digitClip), 16..39 the full-hour announcements of hours 0..23.
// A folder of the user's own recordings (01.wav .. 39.wav, any of them) replaces the clips it
// holds.
class SoundBank {
public:
    static constexpr int ClipCount = BuiltInClipCount;
    static constexpr int CuckooClip = 1, OpeningClip = 2, TenClip = 3, HourWordClip = 4, MinuteWordClip = 6;
    // A recording larger than this is not a clip of a talking clock; it would only fill memory.
    static constexpr qsizetype MaxUserClipBytes = 16 * 1024 * 1024;

    // voiceDir: the folder of the user's recordings; none when empty.
    explicit SoundBank(QString voiceDir = {}) : m_voiceDir(std::move(voiceDir)) {}
    // The whole WAVE image of clip n (1..39), read-only and alive for the whole run; empty when
    // n is out of range. The user's recording is read when its clip is first asked for; one
    // that cannot be played is said once on stderr and the built-in clip is used.
    QByteArrayView clip(int n) const;
    // The clip that speaks digit d (0..9); the clips are not in numeric order.
    static int digitClip(int d);
    // The clip that announces the full hour h (0..23).
    static int hourChimeClip(int h) { return 16 + h; }

    // Why a file is no WAVE image of integer PCM the sound output can play; empty when it is.
    static QString waveProblem(QByteArrayView wave);

private:
    QByteArrayView userClip(int n) const;

    QString m_voiceDir;
    // Looked up on first use: even finding a clip reads the page it starts on, and all 39 at
    // start-up would make a few megabytes of the program image resident for nothing.
    mutable std::mutex m_mutex;
    mutable QByteArrayView m_clips[ClipCount];
    mutable QByteArray m_userClips[ClipCount];
    mutable bool m_looked[ClipCount] = {};
};

} // namespace hv
