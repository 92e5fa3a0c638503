/*
 * Writes a date and time as Chinese text, with the time cut after its last part that is not zero.
 */
#include "settings/momenttext.h"

#include "core/timeutil.h"

namespace hv {

QString momentText(const QDateTime &t)
{
    const DateTimeParts p = partsOf(t);
    QString text = QStringLiteral("%1年%2月%3日").arg(p.year).arg(p.month).arg(p.day);
    // 12:00:05 keeps its zero minutes: "12时0分5秒".
    if (p.second != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(p.hour).arg(p.minute).arg(p.second);
    else if (p.minute != 0)
        text += QStringLiteral("%1时%2分").arg(p.hour).arg(p.minute);
    else if (p.hour != 0)
        text += QStringLiteral("%1时").arg(p.hour);
    return text;
}

} // namespace hv
