#pragma once
// The Chinese lunisolar calendar for 1901-2049 from a built-in table, and the names of its parts.
#include <QDate>
#include <QList>
#include <QString>

namespace hv {

struct LunarDate {
    int year = 0;  // Gregorian number of the lunar year (2020 = 庚子)
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leap = false;
};

struct LunarMonth {
    int year = 0;
    int month = 0;
    bool leap = false;
    QDate firstDay;
    int days = 0;
};

class LunarCalendar {
public:
    // The dates toLunar converts.
    static QDate firstDate() { return QDate(1901, 2, 19); }
    static QDate lastDate() { return QDate(2048, 12, 31); }

    // False outside firstDate()..lastDate() (and for an invalid date); out is then untouched.
    static bool toLunar(const QDate &date, LunarDate &out);
    static bool toLunar(int year, int month, int day, LunarDate &out);

    // 29 or 30; 0 outside lunar years 1901..2049 or months 1..12. A leap flag on a month
    // that is not the year's leap month is ignored.
    static int lunarMonthDays(int lunarYear, int month, bool leap);
    // The repeated month of a lunar year, 0 when it has none or is out of range.
    static int leapMonthOf(int lunarYear);

    // The Gregorian day a lunar date denotes; invalid when the date does not exist or is outside
    // lunar years 1901..2049. A leap flag on a month that is not the year's leap month is ignored.
    static QDate toGregorian(int lunarYear, int month, int day, bool leap);

    // The solar term on the Gregorian day this lunar date denotes, else "".
    static QString solarTermOf(int lunarYear, int month, int day, bool leap);
    // The solar term on a Gregorian day (1901..2049), else "".
    static QString solarTermOn(const QDate &date);
    // The day of a term (0 = 小寒 .. 23 = 冬至) in a Gregorian year 1901..2049, else invalid.
    static QDate solarTermDate(int year, int term);
    static QString solarTermName(int term);

    // Every month of the built-in table in order, for checking it against published tables. It
    // starts with the last months of lunar 1900, before the range the other functions serve.
    static QList<LunarMonth> tableMonths();

    // "鼠牛虎兔龙蛇马羊猴鸡狗猪" at (year - 4) mod 12.
    static QString zodiacOf(int year);
    // Stem and branch of index 1..60 (1 = 甲子); "" for any other index.
    static QString sexagenaryName(int index);
    // The sexagenary index (1..60) of a year.
    static int sexagenaryIndexOf(int year);
};

} // namespace hv
