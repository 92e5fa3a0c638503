/*
 * Picks a Qt platform from four environment variables and, for XWayland, sets it in the process's
 * own environment. The decision depends on nothing but the struct passed in. Applying it must come
 * before QApplication is constructed, because Qt reads QT_QPA_PLATFORM then.
 */
#include "core/displaychoice.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDisplay, "horavox.display", QtInfoMsg)

namespace hv {

DisplayChoice chooseDisplay(const DisplayEnvironment &env)
{
    if (!env.qpaPlatform.isEmpty())
        return DisplayChoice::AsIs;
    // Either sign is enough, so a session without WAYLAND_DISPLAY still counts when its type says
    // wayland.
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
    if (!wayland)
        return DisplayChoice::AsIs;
    return env.x11Display.isEmpty() ? DisplayChoice::NativeWayland : DisplayChoice::XWayland;
}

DisplayEnvironment currentDisplayEnvironment()
{
    // An unset variable gives an empty string, so unset and empty count alike.
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("DISPLAY")};
}

void applyDisplayChoice()
{
    switch (chooseDisplay(currentDisplayEnvironment())) {
    case DisplayChoice::AsIs:
        break;
    case DisplayChoice::XWayland:
        // A second call would find this value and settle on AsIs.
        qputenv("QT_QPA_PLATFORM", "xcb");
        qCInfo(lcDisplay, "Wayland session: running through XWayland, where the window's place, opacity, "
                          "colour key, click-through and always-on-top work (QT_QPA_PLATFORM chooses otherwise)");
        break;
    case DisplayChoice::NativeWayland:
        qCWarning(lcDisplay, "Wayland session without XWayland: running natively, where the window's stored "
                             "place, opacity, always-on-top, click-through, the colour key and the colour "
                             "sample cannot work");
        break;
    }
}

} // namespace hv
