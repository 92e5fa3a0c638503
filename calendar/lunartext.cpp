/*
 * Turns dates and times into the Chinese texts of the clock face and the month calendar. For the
 * lunar line, a moment's date goes into a LunarDateBox, whose texts are then joined with the
 * double hour. Calendar cells bypass the box and query LunarCalendar directly. Weekday, hour,
 * minute or month numbers out of range give an empty text.
 */
#include "calendar/lunartext.h"

#include "calendar/festival.h"
#include "core/platform/clock.h"
#include "core/textutil.h"
#include "core/timeutil.h"

namespace hv {

QString weekdayName(int weekday)
{
    static const QString names = QStringLiteral("日一二三四五六");
    if (weekday < 1 || weekday > 7)
        return {};
    return names.mid(weekday - 1, 1);
}

QString weekdayName(const Clock &clock)
{
    return weekdayName(partsOf(clock.now()).weekday);
}

QString doubleHourText(int hour, int minute)
{
    static const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    // Hour 23 needs its own case: (23 + 1) / 2 is 12, one past the last branch.
    const QChar branch = hour == 23 ? branches[0] : branches[(hour + 1) / 2];
    // An odd hour opens its double hour (23 included).
    const int count = hour % 2 == 1 ? minute : minute + 60;
    // Rounds up, so only minute 0 of the double hour has no quarter. At 0:00 count is 60 and (60 +
    // 14) / 15 gives 4: 子时四刻.
    const int quarter = (count + 14) / 15;
    QString text = QString(branch) + u'时';
    if (quarter > 0)
        text += chineseNumerals(quarter) + u'刻';
    return text;
}

QString lunarLineText(const LunarDateBox &box, int hour, int minute)
{
    // On a day without a solar term both spaces remain, side by side.
    return box.yearName() + QStringLiteral("年(") + box.animal() + u')' + box.monthName() + box.dayName() + u' ' +
           box.solarTerm() + u' ' + doubleHourText(hour, minute);
}

QString lunarLineText(LunarDateBox &box, const QDateTime &moment)
{
    box.setDate(moment.date());
    const QTime t = moment.time();
    // Outside the table the box still holds an earlier day: showing it would be a wrong date.
    if (box.date() != moment.date())
        return doubleHourText(t.hour(), t.minute());
    return lunarLineText(box, t.hour(), t.minute());
}

QString lunarLineText(const QDateTime &moment)
{
    LunarDateBox box;
    return lunarLineText(box, moment);
}

QString monthStartText(int month, bool leap, int monthDays)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九十");
    if (month < 1 || month > 12)
        return {};
    // Months 11 and 12 index from the start again: 11 takes numeral 0, giving 十一.
    QString word = month <= 10 ? numerals.mid(month - 1, 1) : u'十' + numerals.mid(month - 11, 1);
    word += monthDays == 30 ? QStringLiteral("月大") : QStringLiteral("月小");
    return leap ? u'闰' + word : word;
}

CalendarCellLine calendarCellLine(const QDate &date)
{
    LunarDate l;
    if (!LunarCalendar::toLunar(date, l))
        return {};
    // The first match wins, so a term hides a festival or month start on the same day.
    if (QString term = LunarCalendar::solarTermOn(date); !term.isEmpty())
        return {CalendarCellLine::SolarTerm, term};
    if (const QString festival = festivalOf(date); !festival.isEmpty())
        return {CalendarCellLine::Festival, festival.mid(1)};
    if (l.day == 1)
        return {CalendarCellLine::MonthStart,
                monthStartText(l.month, l.leap, LunarCalendar::lunarMonthDays(l.year, l.month, l.leap))};
    return {CalendarCellLine::Day, LunarDateBox::dayNameOf(l.day)};
}

} // namespace hv
