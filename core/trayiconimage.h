#pragma once
#include <QIcon>
#include <QImage>

namespace hv {

// Our own clock-face icon, 128 × 128 ARGB, drawn to stay legible down to 16 px.
QImage trayIconImage();
QIcon trayIcon();

} // namespace hv
