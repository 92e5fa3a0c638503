/*
 * Turns one Gregorian day into the stored texts of the lunar date box. setDate does all the work
 * and the readers only return what it left, so a day must be set before there is anything to read.
 * The month and day names come from the lunar date, the year name and animal from the solar year.
 */
#include "calendar/lunardatebox.h"

#include <array>

namespace hv {

void LunarDateBox::setDate(int year, int month, int day)
{
    setDate(QDate(year, month, day));
}

void LunarDateBox::setDate(const QDate &date)
{
    if (date == m_date)
        return; // the clock face sets the same day every second
    LunarDate lunar;
    if (!LunarCalendar::toLunar(date, lunar))
        return;
    // Not lunar.year: 25 January 2020 opens lunar year 2020 but lies before 立春, so it still
    // carries 己亥, the name of 2019.
    const int year = solarYearOf(date);
    m_date = date;
    m_lunar = lunar;
    m_yearName = LunarCalendar::sexagenaryName(LunarCalendar::sexagenaryIndexOf(year));
    m_monthName = monthNameOf(lunar.month, lunar.leap);
    m_dayName = dayNameOf(lunar.day);
    m_animal = LunarCalendar::zodiacOf(year);
    m_solarTerm = LunarCalendar::solarTermOn(date);
}

QString LunarDateBox::property(int number) const
{
    switch (number) {
    case 14:
        return m_yearName;
    case 15:
        return m_monthName;
    case 16:
        return m_dayName;
    case 17:
        return m_animal;
    case 18:
        return m_solarTerm;
    default:
        return {};
    }
}

QString LunarDateBox::monthNameOf(int month, bool leap)
{
    // Built once: the clock face asks every second and should not allocate for it.
    static const auto names = [] {
        std::array<QString, 24> a;
        const QString numerals = QStringLiteral("正二三四五六七八九十");
        for (int m = 1; m <= 12; ++m) {
            const QString name = m <= 10   ? numerals.mid(m - 1, 1) + u'月'
                                 : m == 11 ? QStringLiteral("冬月")
                                           : QStringLiteral("腊月");
            a[m - 1] = name;
            // Leap names fill the second dozen: leap month 4 is stored at 15, where the lookup
            // below finds it as 4 - 1 + 12.
            a[m + 11] = u'闰' + name;
        }
        return a;
    }();
    if (month < 1 || month > 12)
        return {};
    return names[month - 1 + (leap ? 12 : 0)];
}

QString LunarDateBox::dayNameOf(int day)
{
    static const auto names = [] {
        std::array<QString, 30> a;
        const QString numerals = QStringLiteral("一二三四五六七八九十");
        for (int d = 1; d <= 30; ++d) {
            const QChar prefix = d <= 10 ? u'初' : d < 20 ? u'十' : u'廿';
            a[d - 1] = QString(prefix) + numerals[(d - 1) % 10];
        }
        // The pattern above gives 廿十 for both 20 and 30, so these two are replaced.
        a[19] = QStringLiteral("二十");
        a[29] = QStringLiteral("三十");
        return a;
    }();
    if (day < 1 || day > 30)
        return {};
    return names[day - 1];
}

int LunarDateBox::solarYearOf(const QDate &date)
{
    const QDate springBegins = LunarCalendar::solarTermDate(date.year(), 2);
    // Outside the term table fall back on the usual day, 4 February.
    const QDate turn = springBegins.isValid() ? springBegins : QDate(date.year(), 2, 4);
    // The day of 立春 itself already belongs to the new year.
    return date < turn ? date.year() - 1 : date.year();
}

} // namespace hv
