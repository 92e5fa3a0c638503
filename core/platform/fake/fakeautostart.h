/*
 * Keeps the autostart entry as a plain flag: enable() and disable() count each call, then either
 * fail with the flag untouched or set it, and isEnabled() reports the flag.
 */
#pragma once
#include "core/platform/autostart.h"

namespace hv {

class FakeAutostart : public Autostart {
public:
    bool enable() override
    {
        ++enableCalls;
        if (failEnable)
            return false;
        enabled = true;
        return true;
    }
    bool disable() override
    {
        ++disableCalls;
        if (failDisable)
            return false;
        enabled = false;
        return true;
    }
    bool isEnabled() const override { return enabled; }

    bool enabled = false;
    bool failEnable = false;
    bool failDisable = false;
    int enableCalls = 0;
    int disableCalls = 0;
};

} // namespace hv
