#pragma once
#include <QDateTime>

namespace hv {

// Every reading of "now" goes through a Clock, so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only runs forward and stops while the machine sleeps; its
    // difference to now() tells a stall from the clock being set.
    virtual qint64 monotonicMs() const = 0;
};

} // namespace hv
