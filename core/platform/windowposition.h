#pragma once
#include <QPoint>
#include <optional>

class QWidget;

namespace hv {

// Where the window system really has a top-level window. Right after a window manager takes a
// window on, Qt 6.4 on X11 may keep a stale position (0, 0); the window system's answer is the
// truth. Empty where there is no such answer (offscreen, other platforms).
std::optional<QPoint> realWindowPosition(const QWidget *window);

} // namespace hv
