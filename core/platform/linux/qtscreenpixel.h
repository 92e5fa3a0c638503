#pragma once
#include "core/platform/screenpixel.h"

#include <memory>

namespace hv {

// Reads one pixel of the whole screen (not of a window) where the pointer is. On X11 over a
// connection of its own, one round trip while the pointer stands still and two when it moved,
// without waking the toolkit's event thread; elsewhere through Qt's screen grab.
class QtScreenPixel : public ScreenPixel {
public:
    QtScreenPixel();
    ~QtScreenPixel() override;
    QColor underPointer() override;

private:
    struct X11;
    std::unique_ptr<X11> m_x11; // null until first used, or where there is no X server
    bool m_triedX11 = false;
};

} // namespace hv
