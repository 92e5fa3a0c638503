/*
 * Splits a Qt date-time into plain numbers and does arithmetic in seconds; the weekday shift turns
 * Sunday's 7 into 1 and Saturday's 6 into 7.
 */
#include "core/timeutil.h"

namespace hv {

DateTimeParts partsOf(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    // Qt counts Monday = 1 .. Sunday = 7.
    return {d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec(), d.dayOfWeek() % 7 + 1};
}

QDateTime addMinutes(const QDateTime &t, qint64 minutes)
{
    return t.addSecs(minutes * 60);
}

qint64 secondsBetween(const QDateTime &a, const QDateTime &b)
{
    return a.secsTo(b);
}

} // namespace hv
