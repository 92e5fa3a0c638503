/*
 * Converts between Gregorian and lunar dates through day numbers and a packed table with one entry
 * per lunar year. toLunar finds the year by its start offset and then counts off month lengths;
 * toGregorian adds the same lengths up again. Both depend on one numbering of a year's listed
 * months, in which a leap month takes the place right after its namesake. Solar terms come from a
 * separate table by Gregorian year, and the year names are plain remainders.
 */
#include "calendar/lunarcalendar.h"

#include "calendar/lunartable.h"

#include <array>

namespace hv {

namespace {

constexpr int firstLunarYear = 1901;
// Lookups by lunar year reach 2049, while toLunar stops at 31 December 2048, so toGregorian can
// return a day that toLunar refuses.
constexpr int lastLunarYear = 2049;

// Same numbering as QDate::toJulianDay, usable in constant expressions.
constexpr qint64 julianDayOf(int y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at its end. For 19 February 1901, a is 1, yy 6700 and mm 11, which gives day
    // 2415435.
    const int a = m <= 2 ? 1 : 0;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

constexpr qint64 firstJulianDay = julianDayOf(1901, 2, 19);
constexpr qint64 lastJulianDay = julianDayOf(2048, 12, 31);

struct YearInfo {
    int start;      // days from the table's base to day 1 of the first listed month
    int longMonths; // bit per listed month, set for 30 days
    int leapMonth;  // 0 for none
    int firstMonth;
};

inline YearInfo yearInfo(int index)
{
    // Bits 0 to 12 are the month lengths, 13 to 16 the leap month, and 17 to 20 the first listed
    // month less one.
    const quint32 v = lunartable::yearInfo[index];
    return {lunartable::yearStart[index], int(v & 0x1fff), int((v >> 13) & 0xf), int((v >> 17) & 0xf) + 1};
}

// Position of a month in the year's listed months, -1 when not listed.
inline int listedIndex(const YearInfo &y, int month, bool leap)
{
    if (month < y.firstMonth || month > 12)
        return -1;
    if (y.leapMonth != month)
        leap = false;
    // In a year with leap month 4 that starts at month 1, month 4 is at 3, leap 4 at 4 and month 5
    // at 5.
    int pos = month - y.firstMonth;
    if (y.leapMonth != 0 && (month > y.leapMonth || leap))
        ++pos;
    return pos;
}

inline int lengthOf(const YearInfo &y, int pos)
{
    return 29 + ((y.longMonths >> pos) & 1);
}

// Day of month of term k in a Gregorian year within the term table.
inline int termDay(int year, int k)
{
    // Each term has two bits, so its day lies 0 to 3 after the lowest day stored for that term.
    // The year must be within the term table.
    const quint64 bits = lunartable::termDays[year - lunartable::termFirstYear];
    return lunartable::termLowestDay[k] + int((bits >> (2 * k)) & 3);
}

const QString &emptyText()
{
    static const QString empty;
    return empty;
}

} // namespace

bool LunarCalendar::toLunar(const QDate &date, LunarDate &out)
{
    if (!date.isValid())
        return false;
    const qint64 jd = date.toJulianDay();
    if (jd < firstJulianDay || jd > lastJulianDay)
        return false;
    const int offset = int(jd - lunartable::baseJulianDay);
    // Lunar years are 354 to 385 days long: start from an estimate and step to the right one.
    int index = offset / 366;
    // This only steps forward, so the estimate must not overshoot; 366 is slightly more than the
    // average lunar year.
    while (index + 1 < lunartable::yearCount && lunartable::yearStart[index + 1] <= offset)
        ++index;
    const YearInfo y = yearInfo(index);
    int day = offset - y.start;
    int pos = 0;
    // Day 40 from the year's start, counted from 0, with a first month of 30 days leaves day 10 of
    // position 1, reported as the 11th.
    for (int len = lengthOf(y, pos); day >= len; len = lengthOf(y, pos)) {
        day -= len;
        ++pos;
    }
    int month = y.firstMonth + pos;
    bool leap = false;
    // Undoes the shift of listedIndex: with leap month 4, position 4 first reads as month 5 and
    // becomes leap 4, and position 5 becomes month 5.
    if (y.leapMonth != 0 && month > y.leapMonth) {
        --month;
        leap = month == y.leapMonth;
    }
    out.year = lunartable::firstYear + index;
    out.month = month;
    out.day = day + 1;
    out.leap = leap;
    return true;
}

bool LunarCalendar::toLunar(int year, int month, int day, LunarDate &out)
{
    return toLunar(QDate(year, month, day), out);
}

int LunarCalendar::lunarMonthDays(int lunarYear, int month, bool leap)
{
    if (lunarYear < firstLunarYear || lunarYear > lastLunarYear || month < 1 || month > 12)
        return 0;
    const YearInfo y = yearInfo(lunarYear - lunartable::firstYear);
    return lengthOf(y, listedIndex(y, month, leap));
}

int LunarCalendar::leapMonthOf(int lunarYear)
{
    if (lunarYear < firstLunarYear || lunarYear > lastLunarYear)
        return 0;
    return yearInfo(lunarYear - lunartable::firstYear).leapMonth;
}

QDate LunarCalendar::toGregorian(int lunarYear, int month, int day, bool leap)
{
    if (lunarYear < firstLunarYear || lunarYear > lastLunarYear || month < 1 || month > 12 || day < 1)
        return {};
    const YearInfo y = yearInfo(lunarYear - lunartable::firstYear);
    const int pos = listedIndex(y, month, leap);
    // Refuses day 30 of a 29-day month, which would otherwise run on into the next month.
    if (day > lengthOf(y, pos))
        return {};
    int offset = y.start + day - 1;
    for (int i = 0; i < pos; ++i)
        offset += lengthOf(y, i);
    return QDate::fromJulianDay(lunartable::baseJulianDay + offset);
}

QList<LunarMonth> LunarCalendar::tableMonths()
{
    QList<LunarMonth> months;
    for (int index = 0; index < lunartable::yearCount; ++index) {
        const YearInfo y = yearInfo(index);
        qint64 jd = lunartable::baseJulianDay + y.start;
        for (int month = y.firstMonth, pos = 0; month <= 12; ++month) {
            // Runs twice for the leap month, and pos advances with each pass, so the repeat takes
            // the length bit after its namesake's.
            for (int leap = 0; leap <= (month == y.leapMonth ? 1 : 0); ++leap, ++pos) {
                const int days = lengthOf(y, pos);
                months.append({lunartable::firstYear + index, month, leap == 1, QDate::fromJulianDay(jd), days});
                jd += days;
            }
        }
    }
    return months;
}

QString LunarCalendar::solarTermOf(int lunarYear, int month, int day, bool leap)
{
    return solarTermOn(toGregorian(lunarYear, month, day, leap));
}

QString LunarCalendar::solarTermOn(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < lunartable::termFirstYear || year > lunartable::termLastYear)
        return emptyText();
    // Each Gregorian month holds two terms: February has k = 2 and 3, 立春 and 雨水.
    const int k = 2 * (month - 1);
    if (termDay(year, k) == day)
        return solarTermName(k);
    if (termDay(year, k + 1) == day)
        return solarTermName(k + 1);
    return emptyText();
}

QDate LunarCalendar::solarTermDate(int year, int term)
{
    if (year < lunartable::termFirstYear || year > lunartable::termLastYear || term < 0 || term > 23)
        return {};
    return QDate(year, term / 2 + 1, termDay(year, term));
}

QString LunarCalendar::solarTermName(int term)
{
    static const QString names[24] = {
        QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
        QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
        QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
        QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
        QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
        QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至"),
    };
    return term >= 0 && term < 24 ? names[term] : emptyText();
}

QString LunarCalendar::zodiacOf(int year)
{
    // Built once, so the per-second refresh of the clock face copies instead of allocating.
    static const auto animals = [] {
        std::array<QString, 12> a;
        const QString all = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
        for (int i = 0; i < 12; ++i)
            a[i] = all.mid(i, 1);
        return a;
    }();
    // The second remainder keeps years before 4 in range: year 3 gives -1, then 11, 猪.
    return animals[((year - 4) % 12 + 12) % 12];
}

QString LunarCalendar::sexagenaryName(int index)
{
    static const auto names = [] {
        std::array<QString, 60> a;
        const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
        const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
        // Stems repeat after 10 and branches after 12, so the pairs repeat after 60. For 2020,
        // sexagenaryIndexOf gives 37, so i is 36: stem 6 and branch 0, 庚子.
        for (int i = 0; i < 60; ++i)
            a[i] = QString(stems[i % 10]) + branches[i % 12];
        return a;
    }();
    if (index < 1 || index > 60)
        return emptyText();
    return names[index - 1];
}

int LunarCalendar::sexagenaryIndexOf(int year)
{
    return ((year - 4) % 60 + 60) % 60 + 1;
}

} // namespace hv
