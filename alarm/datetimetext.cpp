/*
 * Converts a date-time to its Chinese text and back. The reader matches the text, builds a
 * date-time from the numbers, then formats that again and compares, so a change to the writer's
 * format also changes what the reader accepts.
 */
#include "alarm/datetimetext.h"

#include "core/timeutil.h"

#include <QRegularExpression>

namespace hv {

QString dateTimeText(const QDateTime &t)
{
    const DateTimeParts p = partsOf(t);
    QString s = QStringLiteral("%1年%2月%3日").arg(p.year).arg(p.month).arg(p.day);
    // The last nonzero part decides the length, and zeros before it stay: 7:00:05 ends in
    // "7时0分5秒", 7:00:00 in "7时", and midnight adds nothing to the date.
    if (p.second != 0)
        s += QStringLiteral("%1时%2分%3秒").arg(p.hour).arg(p.minute).arg(p.second);
    else if (p.minute != 0)
        s += QStringLiteral("%1时%2分").arg(p.hour).arg(p.minute);
    else if (p.hour != 0)
        s += QStringLiteral("%1时").arg(p.hour);
    return s;
}

QDateTime momentOfText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,4})年([0-9]{1,2})月([0-9]{1,2})日"
                                                        "(?:([0-9]{1,2})时(?:([0-9]{1,2})分(?:([0-9]{1,2})秒)?)?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const auto part = [&m](int i) { return m.captured(i).toInt(); }; // a missing part reads 0
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime t(date, time);
    // The round trip rejects every other spelling, and local times a clock change skips.
    if (!t.isValid() || dateTimeText(t) != text)
        return {};
    return t;
}

} // namespace hv
