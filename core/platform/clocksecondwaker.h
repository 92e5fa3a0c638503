#pragma once
#include "core/platform/secondwaker.h"

#include <QTimer>

namespace hv {

class Clock;

// Anywhere: a millisecond timer aimed just past the next second of `Clock`.
class ClockSecondWaker : public SecondWaker {
public:
    explicit ClockSecondWaker(const Clock &clock);
    void arm() override;

private:
    const Clock &m_clock;
    QTimer m_timer;
};

} // namespace hv
