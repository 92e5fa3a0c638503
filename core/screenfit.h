#pragma once
// Where a window goes so that the user can see and reach all of it.
#include <QList>
#include <QPoint>
#include <QRect>

namespace hv {

// True when every pixel of window lies on one screen or another (screens side by side count as
// one desktop). An empty window counts as its top-left pixel.
bool wholeOnScreens(const QRect &window, const QList<QRect> &screens);

// The top-left at which window shows whole: its own where it does already (or there are no
// screens), else the nearest place on the screen it overlaps most, or the screen nearest to it
// when it overlaps none. A window larger than that screen keeps its top-left corner on it.
QPoint wholeOnScreenPlace(const QRect &window, const QList<QRect> &screens);

} // namespace hv
