/*
 * Lets a test decide through heldElsewhere whether tryAcquire() succeeds, and merely counts
 * requests to show the holder.
 */
#pragma once
#include "core/platform/instancelock.h"

namespace hv {

class FakeInstanceLock : public InstanceLock {
public:
    bool tryAcquire() override
    {
        ++calls;
        return !heldElsewhere;
    }
    void askHolderToShow() override { ++showRequests; }
    bool heldElsewhere = false;
    int calls = 0;
    int showRequests = 0;
};

} // namespace hv
