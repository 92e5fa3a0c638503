#pragma once
#include "core/platform/clock.h"

namespace hv {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace hv
