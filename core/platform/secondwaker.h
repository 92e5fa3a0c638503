#pragma once
#include <functional>

namespace hv {

// Wakes the GUI thread once at the start of the next wall-clock second, as near to it as the
// system allows, so the shown second changes with the real one.
class SecondWaker {
public:
    virtual ~SecondWaker() = default;
    // One call of woken; arming again replaces the pending one.
    virtual void arm() = 0;
    std::function<void()> woken;
};

} // namespace hv
