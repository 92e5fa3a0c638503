/*
 * Builds a daily window from two stored HH:MM texts and tests moments against it. If either text
 * is unreadable, both times stay invalid, so isSet() is false and contains() answers false.
 */
#include "core/quiethours.h"

#include "core/configfile.h"

#include <QRegularExpression>

namespace hv {

QuietHours::QuietHours(QTime start, QTime end)
{
    if (start.isValid() && end.isValid()) {
        m_start = QTime(start.hour(), start.minute());
        m_end = QTime(end.hour(), end.minute());
    }
}

QuietHours QuietHours::fromConfig(const ConfigFile &config)
{
    return QuietHours(parseTime(config.text(key::QuietStart)), parseTime(config.text(key::QuietEnd)));
}

QTime QuietHours::parseTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt()); // invalid past 23:59
}

QString QuietHours::timeText(QTime t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

bool QuietHours::contains(QTime t) const
{
    if (!isSet() || !t.isValid())
        return false;
    if (m_start < m_end)
        return m_start <= t && t < m_end;
    // Window over midnight: from 22:00 to 07:00, 23:30 passes the first test and 03:00 the second,
    // while 07:00 fails both.
    return t >= m_start || t < m_end;
}

} // namespace hv
