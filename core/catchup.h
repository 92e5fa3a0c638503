#pragma once
#include <QDateTime>

namespace hv {

// The one rule for moments a tick may have missed (the hour chime, the half hour, the alarm and
// the timed shutdown): every whole second since the last look is new, oldest first, as if each
// had had its tick, but
//  - only the last CatchUpSeconds of a long stall: a moment older than that would surprise;
//  - none inside a jump: when the wall clock ran ahead of the monotonic one (the clock set
//    forward, the machine woken from sleep), only the current second is new;
//  - after the clock was set back, only the current second is new; a second looked at twice
//    is new once.
class SecondCatchUp {
public:
    static constexpr int CatchUpSeconds = 60;
    // Wall time gained over monotonic time beyond this is a jump; less is scheduling noise.
    static constexpr qint64 JumpToleranceMs = 1500;

    struct Span {
        QDateTime first; // whole seconds, first <= last unless empty
        QDateTime last;
        int seconds = 0;      // from first to last, both counted
        bool skipped = false; // seconds after the last look and before first passed unexamined
        bool isEmpty() const { return !first.isValid(); }
    };

    Span look(const QDateTime &now, qint64 monotonicMs);
    // The next look sees only its own second.
    void restart() { m_looked = false; }

private:
    bool m_looked = false;   // false before the first look
    qint64 m_lastWallMs = 0; // the time of the last look, in milliseconds since the epoch
    qint64 m_lastMonotonicMs = 0;
};

} // namespace hv
