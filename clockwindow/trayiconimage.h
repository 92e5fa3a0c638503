#pragma once
#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace hv {

// Our own clock-face icon, ARGB, drawn to stay legible down to 16 px (128 × 128 by default).
QImage trayIconImage(int size = 128);
// The same drawing as SVG, for the icon theme.
QByteArray trayIconSvg();
// The installed theme icon of the same design when `installed`, else the drawing above.
QIcon trayIcon(bool installed);

} // namespace hv
