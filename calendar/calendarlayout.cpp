#include "calendar/calendarlayout.h"

#include "calendar/lunarcalendar.h"
#include "calendar/lunartext.h"
#include "calendar/officialholidays.h"
#include "core/textutil.h"

namespace hv {

namespace {

const QString arial = QStringLiteral("Arial");
const QString song = QStringLiteral("宋体");
// A sans face stays legible at the mark's small size, where the serif one blurs.
const QString hei = QStringLiteral("微软雅黑");

// Places are worked out in floating point and cut toward zero, like the pixel positions of the
// original drawing code.
int pixel(double v)
{
    return static_cast<int>(v);
}

// Where the lower line starts, left of the column centre k: half a character per byte, minus a
// little, so the line sits roughly centred under the day number.
double lowerLineX(const CalendarCellLine &line, int lunarDay, double k)
{
    switch (line.kind) {
    case CalendarCellLine::SolarTerm:
        return k - 23;
    case CalendarCellLine::Festival:
        // Counted with the category digit the text has lost.
        return k - 4 * (gbkLength(line.text) + 1);
    case CalendarCellLine::MonthStart:
        return k - 4.5 * gbkLength(line.text);
    case CalendarCellLine::Day:
    case CalendarCellLine::None:
        break;
    }
    return lunarDay < 20 ? k - 23 : k - 24;
}

int lowerLineColour(CalendarCellLine::Kind kind)
{
    switch (kind) {
    case CalendarCellLine::SolarTerm:
    case CalendarCellLine::Festival:
        return calendarcolour::term;
    case CalendarCellLine::MonthStart:
        return calendarcolour::monthStart;
    default:
        return calendarcolour::grey;
    }
}

} // namespace

QString calendarYearMessage()
{
    return QStringLiteral("※※ 年份应在1902-2047之间 ※※");
}

QString calendarMonthMessage()
{
    return QStringLiteral("※※ 月份数应在 1-12 之间\u3000※※");
}

CalendarPage layoutCalendar(int year, int month, const QDate &today)
{
    CalendarPage page;
    if (year < calendarFirstYear || year > calendarLastYear) {
        page.outcome = CalendarPage::YearOutOfRange;
        page.header = calendarYearMessage();
        return page;
    }
    if (month < 1 || month > 12) {
        page.outcome = CalendarPage::MonthOutOfRange;
        page.header = calendarMonthMessage();
        return page;
    }

    const QDate first(year, month, 1);
    LunarDate lunar;
    LunarCalendar::toLunar(first, lunar); // every first day of 1902..2047 is in the table
    page.header = u' ' + LunarCalendar::sexagenaryName((lunar.year - 4) % 60 + 1) + QStringLiteral("年(") +
                  LunarCalendar::zodiacOf(lunar.year) + u')';

    const int c0 = first.dayOfWeek() % 7; // Sunday first
    const int n = first.daysInMonth();
    page.rows = (n + c0) / 7 + ((n + c0) % 7 != 0 ? 1 : 0);
    page.rowHeight = 270 / page.rows;

    page.items.reserve(1 + 3 * n);
    page.items.append({QString::number(year), {1, 0}, arial, 25, true, calendarcolour::white, calendarcolour::none});

    int c = c0;
    double k = 38 + 64 * c;
    double j = 0;
    for (int d = 1; d <= n; ++d) {
        const QDate date(year, month, d);
        LunarDate l;
        LunarCalendar::toLunar(date, l);

        CalendarDrawItem number;
        number.text = QString::number(d);
        number.pos = {pixel(d < 10 ? k - 18 : k - 23), pixel(j)};
        number.family = arial;
        number.points = 18;
        number.colour = (c == 0 || c == 6) ? calendarcolour::red : calendarcolour::black;
        number.background = date == today ? calendarcolour::yellow : calendarcolour::none;
        page.items.append(number);

        const CalendarCellLine line = calendarCellLine(date);
        CalendarDrawItem lower;
        lower.text = line.text;
        lower.pos = {pixel(lowerLineX(line, l.day, k)), pixel(j + 28)};
        lower.family = song;
        lower.points = 10;
        lower.colour = lowerLineColour(line.kind);
        page.items.append(lower);

        const DayMark mark = officialDayMark(date);
        if (mark.kind != DayMark::None) {
            page.items.append(
                {dayMarkText(mark.kind),
                 {pixel(k + markOffsetX), pixel(j + markOffsetY)},
                 hei,
                 markPoints,
                 false,
                 calendarcolour::white,
                 mark.kind == DayMark::DayOff ? calendarcolour::dayOffGround : calendarcolour::workdayGround});
        }

        if (c == 6) {
            c = 0;
            k = 38;
            j += page.rowHeight;
        } else {
            ++c;
            k += 64;
        }
    }
    return page;
}

} // namespace hv
