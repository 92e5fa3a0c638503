#pragma once
#include <QRegion>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace hv {

// What of a top-level window shows and what of it catches the pointer.
struct WindowShape {
    std::optional<QRegion> outline; // empty optional: the whole window shows; an empty region: none
    std::optional<QRegion> input;   // empty optional: the outline catches the pointer; an empty
                                    // region: nothing does (clicks fall through)
    bool operator==(const WindowShape &) const = default;
};

// Hands the shape to the window system, sending only what differs from `before` (nothing when
// both are equal), outline and input region one request each, leaving
// Qt's own mask alone so Qt keeps painting the whole window (a compositor that ignores the
// outline then shows no leftovers of earlier frames). False where the window system has no such
// facility; the caller then falls back to QWidget::setMask and Qt::WindowTransparentForInput.
bool applyWindowShape(QWidget *window, const WindowShape &shape, const std::optional<WindowShape> &before);

// Whether a compositor blends windows' alpha with what lies below them, so a pixel of alpha 0
// shows through without being cut from the outline. The first call asks the window system, later
// ones answer from what it has reported since. False where it cannot say or cannot report a change.
bool compositorBlendsAlpha();
// True when the window system says that no compositor runs, so a window's opacity shows as
// opaque; false where it runs or where the window system cannot say.
bool compositorMissing();
// Runs `changed` on the GUI thread, while `context` lives, each time that answer changes after it
// was first asked for.
void onCompositorChange(QObject *context, std::function<void()> changed);

} // namespace hv

namespace hv {

// True where the window manager must move the window (a pointer grab cannot work there, as on
// Wayland); on X11 the clock drags itself.
bool windowManagerMovesWindows();

} // namespace hv
