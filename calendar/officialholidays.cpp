/*
 * Turns a tab-separated list of date runs into a lookup of the mark for a single day. Parsing
 * spreads each accepted run over one hash entry per day, and each entry holds an index into a
 * shared list of names. A lookup turns that index back into the name. The built-in table is parsed
 * once, from a Qt resource, and answers the later queries.
 */
#include "calendar/officialholidays.h"

#include <QFile>
#include <QList>

namespace hv {

QString dayMarkText(DayMark::Kind kind)
{
    switch (kind) {
    case DayMark::DayOff:
        return QStringLiteral("休");
    case DayMark::Workday:
        return QStringLiteral("班");
    case DayMark::None:
        break;
    }
    return {};
}

HolidayTable HolidayTable::parse(const QByteArray &text)
{
    HolidayTable t;
    const QString off = dayMarkText(DayMark::DayOff);
    const QString work = dayMarkText(DayMark::Workday);
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split('\t');
        // Without exactly four fields both dates stay null, so the validity check below rejects
        // the line and no field is read out of bounds.
        const QDate first = f.size() == 4 ? QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate) : QDate();
        const QDate last = f.size() == 4 ? QDate::fromString(QString::fromLatin1(f[1]), Qt::ISODate) : QDate();
        const QString kindText = f.size() == 4 ? QString::fromUtf8(f[2]) : QString();
        const QString name = f.size() == 4 ? QString::fromUtf8(f[3]).trimmed() : QString();
        const DayMark::Kind kind = kindText == off    ? DayMark::DayOff
                                   : kindText == work ? DayMark::Workday
                                                      : DayMark::None;
        // A run longer than a month is a typo, not a holiday.
        if (!first.isValid() || !last.isValid() || last < first || first.daysTo(last) > 31 || kind == DayMark::None ||
            name.isEmpty()) {
            ++t.m_badLines;
            continue;
        }
        qsizetype index = t.m_names.indexOf(name);
        if (index < 0) {
            index = t.m_names.size();
            t.m_names.append(name);
        }
        // Both ends count: a run from the 1st to the 7th stores seven entries. Where runs overlap,
        // the later line replaces the earlier mark.
        for (QDate d = first; d <= last; d = d.addDays(1))
            t.m_days.insert(d.toJulianDay(), {kind, int(index)});
        // Zero means no run accepted yet; a plain minimum would stay at zero.
        if (t.m_firstYear == 0 || first.year() < t.m_firstYear)
            t.m_firstYear = first.year();
        t.m_lastYear = qMax(t.m_lastYear, last.year());
    }
    return t;
}

DayMark HolidayTable::markOf(const QDate &date) const
{
    if (!date.isValid())
        return {};
    const auto it = m_days.constFind(date.toJulianDay());
    if (it == m_days.cend())
        return {};
    return {it->kind, m_names.at(it->holiday)};
}

const HolidayTable &officialHolidays()
{
    static const HolidayTable table = [] {
        QFile f(QStringLiteral(":/horavox/holidays.txt"));
        // If the resource cannot be opened the table stays empty for the whole run, and each day
        // reads as unmarked.
        return f.open(QIODevice::ReadOnly) ? HolidayTable::parse(f.readAll()) : HolidayTable();
    }();
    return table;
}

DayMark officialDayMark(const QDate &date)
{
    return officialHolidays().markOf(date);
}

} // namespace hv
