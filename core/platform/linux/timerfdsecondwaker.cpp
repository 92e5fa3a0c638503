#include "core/platform/linux/timerfdsecondwaker.h"
#include "core/platform/clocksecondwaker.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace hv {

std::unique_ptr<TimerFdSecondWaker> TimerFdSecondWaker::create()
{
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<TimerFdSecondWaker>(new TimerFdSecondWaker(fd));
}

TimerFdSecondWaker::TimerFdSecondWaker(int fd) : m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
{
    QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { fired(); });
}

TimerFdSecondWaker::~TimerFdSecondWaker()
{
    delete m_notifier;
    ::close(m_fd);
}

void TimerFdSecondWaker::arm()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec at{};
    at.it_value.tv_sec = now.tv_sec + 1;
    // A set wall clock fires it at once (the read fails with ECANCELED); the tick then
    // re-aims from the new time.
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr);
}

void TimerFdSecondWaker::fired()
{
    std::uint64_t expirations = 0;
    if (::read(m_fd, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
        return; // already read: re-armed before this notice came
    if (woken)
        woken();
}

std::unique_ptr<SecondWaker> makeSecondWaker(const Clock &clock)
{
    if (auto fd = TimerFdSecondWaker::create())
        return fd;
    return std::make_unique<ClockSecondWaker>(clock);
}

} // namespace hv
