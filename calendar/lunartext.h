#pragma once
// Texts of the clock face's weekday and lunar elements, and the lower line of a calendar cell.
#include "calendar/lunardatebox.h"

#include <QDateTime>
#include <QString>

namespace hv {

class Clock;

// 日 一 二 三 四 五 六 for weekday 1 (Sunday) .. 7 (Saturday); "" otherwise.
QString weekdayName(int weekday);
// The weekday of the clock's current date.
QString weekdayName(const Clock &clock);

// The double hour and its quarter: 子时 at 23:00, 子时一刻 at 23:01 .. 亥时八刻 at 22:59.
// "" for an hour outside 0..23 or a minute outside 0..59.
QString doubleHourText(int hour, int minute);

// 庚子年(鼠)二月廿七 春分 午时四刻: the box's five texts and the double hour of hour:minute.
QString lunarLineText(const LunarDateBox &box, int hour, int minute);
// Sets the box to the moment's day first; a day out of the table's range gives the double hour
// alone, as no lunar date is known there.
QString lunarLineText(LunarDateBox &box, const QDateTime &moment);
// The text a fresh box gives at that moment.
QString lunarLineText(const QDateTime &moment);

// The lower line of a day in the month calendar.
struct CalendarCellLine {
    enum Kind { None, SolarTerm, Festival, MonthStart, Day };
    Kind kind = None;
    QString text;
};
// Solar term, else festival without its digit, else the month with 大/小 on day 1, else the
// day name; None when the date is outside LunarCalendar's range.
CalendarCellLine calendarCellLine(const QDate &date);
// The month word of a month's first day in the calendar: 一月大, 十一月小, 闰四月小.
QString monthStartText(int month, bool leap, int monthDays);

} // namespace hv
