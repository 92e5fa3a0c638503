#pragma once
// Date-time parts in the forms the clock works with.
#include <QDateTime>

namespace hv {

struct DateTimeParts {
    int year, month, day, hour, minute, second, millisecond;
    int weekday; // 1 = Sunday .. 7 = Saturday
};

DateTimeParts partsOf(const QDateTime &t);
QDateTime addMinutes(const QDateTime &t, qint64 minutes);
// Whole seconds from a to b (negative when b is earlier).
qint64 secondsBetween(const QDateTime &a, const QDateTime &b);

} // namespace hv
