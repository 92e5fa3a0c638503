#pragma once
// What the month calendar draws, worked out without a display: the header text and every text
// of the grid with its place, font and colours. The window only paints the result.
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>

namespace hv {

// Colours are 0x00BBGGRR, as everywhere in the program.
namespace calendarcolour {
constexpr int white = 0xFFFFFF;
constexpr int yellow = 0x00FFFF;
constexpr int red = 0x0000FF;
constexpr int black = 0x000000;
constexpr int term = 0x5B5BFF; // solar terms and festivals
constexpr int monthStart = 0xFF0090;
constexpr int grey = 0x808080;
constexpr int dayOffGround = 0x2020E0;  // 休
constexpr int workdayGround = 0x404040; // 班
constexpr int none = -1;                // no text background
} // namespace calendarcolour

struct CalendarDrawItem {
    QString text;
    QPoint pos; // top left of the text in canvas pixels
    QString family;
    int points = 0;
    bool bold = false;
    int colour = 0;
    int background = calendarcolour::none;

    bool operator==(const CalendarDrawItem &) const = default;
};

struct CalendarPage {
    enum Outcome { Drawn, YearOutOfRange, MonthOutOfRange };
    Outcome outcome = Drawn;
    // The header label's text: the lunar year the month begins in, or the range message.
    QString header;
    int rows = 0;
    int rowHeight = 0;
    // In drawing order: the year number, then per day its number, its lower line and, on an
    // official day off or make-up workday, its 休 or 班 mark. Empty unless the month is drawn;
    // the canvas then keeps what it showed.
    QList<CalendarDrawItem> items;
};

// The years and months the grid can show: every first day lies inside the lunar table.
constexpr int calendarFirstYear = 1902;
constexpr int calendarLastYear = 2047;

QString calendarYearMessage();
QString calendarMonthMessage();

// The 休/班 mark: a small white character on a coloured ground in the cell's top right corner,
// right of a two-digit day number and above the lower line, inside the canvas even in the
// Saturday column.
constexpr int markPoints = 9;
constexpr int markOffsetX = 5; // from the column centre
constexpr int markOffsetY = 1; // from the row top

// The page for a year and month as read from the two edit boxes; today's day number gets the
// yellow background.
CalendarPage layoutCalendar(int year, int month, const QDate &today);

} // namespace hv
