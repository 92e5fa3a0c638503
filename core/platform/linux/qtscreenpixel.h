#pragma once
#include "core/platform/screenpixel.h"

#include <memory>

namespace hv {

// Reads one pixel of the whole screen (not of a window) where the pointer is. On X11 over a
// connection of its own, without waking the toolkit's event thread: each sample asks where the
// pointer is together with the pixel where it last was, so while it stands still a sample waits
// for one answer. Watching there listens for the pointer device's motion and for drawing on the
// screen. Elsewhere through Qt's screen grab, and cannot be watched.
class QtScreenPixel : public ScreenPixel {
public:
    QtScreenPixel();
    ~QtScreenPixel() override;
    QColor underPointer() override;
    bool watch(std::function<void()> mayHaveChanged) override;

private:
    struct X11;
    X11 *x11();
    std::unique_ptr<X11> m_x11; // null until first used, or where there is no X server
    bool m_triedX11 = false;
    std::function<void()> m_watcher;
};

} // namespace hv
