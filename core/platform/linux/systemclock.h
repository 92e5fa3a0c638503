/*
 * Reads the system's clocks: now() jumps when the wall clock is set, monotonicMs() does not, so it
 * suits measuring intervals.
 */
#pragma once
#include "core/platform/clock.h"

#include <chrono>

namespace hv {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace hv
