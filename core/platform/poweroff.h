#pragma once

namespace hv {

// Turns the computer off: no confirmation, no forcing, other programs may still refuse.
class PowerOff {
public:
    virtual ~PowerOff() = default;
    // False when the request could not be sent; nobody is told.
    virtual bool powerOff() = 0;
};

} // namespace hv
