#pragma once
// Festivals and memorial days on fixed Gregorian or lunar dates, for the month calendar.
#include <QDate>
#include <QString>

namespace hv {

struct FestivalRow {
    bool lunar; // lunar month and day (any leap flag) rather than Gregorian
    int month;
    int firstDay, lastDay;
    const char16_t *text; // category digit first: 1 元旦/春节/龙头节, 2 Gregorian, 3 lunar
};

// The rows in the order they are tried; the first match wins.
const FestivalRow *festivalRows(int &count);

// The text of the first matching row, digit included, or "".
QString festivalOf(int year, int month, int day);
QString festivalOf(const QDate &date);

} // namespace hv
