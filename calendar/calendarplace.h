#pragma once
#include <QPoint>
#include <QRect>

namespace hv {

// Where the calendar window sits beside the clock: one clock-width plus 50 px to its left, level
// with its top. The calendar's own width plays no part.
inline QPoint calendarPlace(const QRect &clockWindow)
{
    return {clockWindow.left() - clockWindow.width() - 50, clockWindow.top()};
}

} // namespace hv
