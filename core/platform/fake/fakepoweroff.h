#pragma once
#include "core/platform/poweroff.h"

#include <functional>

namespace hv {

// Counts the requests instead of turning anything off.
class FakePowerOff : public PowerOff {
public:
    bool powerOff() override
    {
        ++calls;
        if (onPowerOff)
            onPowerOff();
        return result;
    }
    int calls = 0;
    bool result = true;
    std::function<void()> onPowerOff;
};

} // namespace hv
