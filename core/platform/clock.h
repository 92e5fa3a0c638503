#pragma once
#include <QDateTime>

namespace hv {

// Every reading of "now" goes through a Clock, so tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

} // namespace hv
