#pragma once
#include "core/platform/screenpixel.h"

#include <memory>

namespace hv {

// Reads one pixel of the whole screen (not of a window) where the pointer is. On X11 over a
// connection of its own, without waking the toolkit's event thread: each sample asks the next
// one's questions, so while the pointer stands still a sample waits for nothing and shows the
// pixel as it was one sample earlier; after a move it asks again and waits. Elsewhere through
// Qt's screen grab.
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
