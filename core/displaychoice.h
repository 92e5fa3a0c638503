#pragma once
// Which window system the clock asks Qt for. Its place, opacity, colour key, click-through and
// stacking need X11; in a Wayland session XWayland provides it.
#include <QLoggingCategory>
#include <QString>

// Messages about the window system and what it lets the window do.
Q_DECLARE_LOGGING_CATEGORY(lcDisplay)

namespace hv {

struct DisplayEnvironment {
    QString qpaPlatform;    // QT_QPA_PLATFORM: the user's own choice wins
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString sessionType;    // XDG_SESSION_TYPE
    QString x11Display;     // DISPLAY: XWayland (or X11) is there
};

enum class DisplayChoice {
    AsIs,          // an X11 session, or the user chose
    XWayland,      // Wayland session with XWayland: ask Qt for xcb
    NativeWayland, // Wayland session without XWayland: some modes cannot work
};

DisplayChoice chooseDisplay(const DisplayEnvironment &env);
DisplayEnvironment currentDisplayEnvironment();
// Applies the choice before QApplication exists and says once on stderr what was chosen.
void applyDisplayChoice();

} // namespace hv
