#pragma once
#include <functional>

namespace hv {

// Marks a running copy for the current user; released when the process dies.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process now holds the lock, false when another copy holds it.
    virtual bool tryAcquire() = 0;
    // From a later copy: asks the holder to bring its window back (shown, catching clicks). On a
    // desktop without a notification area, starting the clock again is the way back.
    virtual void askHolderToShow() = 0;
    // In the holder, on the GUI thread, when a later copy asks.
    std::function<void()> onShowRequested;
};

} // namespace hv
