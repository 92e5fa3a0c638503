#pragma once
#include "core/platform/screenpixel.h"

namespace hv {

// Reads one pixel of the whole screen (not of a window) where the pointer is, through Qt's
// screen grab.
class QtScreenPixel : public ScreenPixel {
public:
    QColor underPointer() override;
};

} // namespace hv
