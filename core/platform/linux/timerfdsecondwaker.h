#pragma once
#include "core/platform/secondwaker.h"

#include <memory>

class QSocketNotifier;

namespace hv {

class Clock;

// An absolute timer on the wall clock (timerfd), to the microsecond: a millisecond timer aimed
// past the second lands one to three milliseconds late. Setting the wall clock wakes it too.
class TimerFdSecondWaker : public SecondWaker {
public:
    ~TimerFdSecondWaker() override;
    // Null where the system has no such timer.
    static std::unique_ptr<TimerFdSecondWaker> create();
    void arm() override;

private:
    explicit TimerFdSecondWaker(int fd);
    void fired();

    int m_fd;
    QSocketNotifier *m_notifier;
};

// The best waker this system has.
std::unique_ptr<SecondWaker> makeSecondWaker(const Clock &clock);

} // namespace hv
