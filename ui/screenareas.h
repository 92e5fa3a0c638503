#pragma once
#include <QList>
#include <QRect>

namespace hv {

// The geometry of every screen, on the desktop's coordinates.
QList<QRect> screenAreas();

} // namespace hv
