#pragma once

namespace hv {

// Marks a running copy for the current user; released when the process dies.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process now holds the lock, false when another copy holds it.
    virtual bool tryAcquire() = 0;
};

} // namespace hv
