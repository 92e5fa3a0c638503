#include "core/platform/clocksecondwaker.h"
#include "core/platform/clock.h"

namespace hv {

ClockSecondWaker::ClockSecondWaker(const Clock &clock) : m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (woken)
            woken();
    });
}

void ClockSecondWaker::arm()
{
    // The whole milliseconds left overstate the wait by up to one, and the timer fires up to one
    // late, never early: one more keeps a slewed wall clock from making it early.
    m_timer.start(1000 - m_clock.now().time().msec() + 1);
}

} // namespace hv
