#pragma once
// The hidden lunar date box of the clock face: set a Gregorian day, read five texts.
#include "calendar/lunarcalendar.h"

#include <QString>

namespace hv {

class LunarDateBox {
public:
    // Ignored outside LunarCalendar's range or for a day the month lacks: the texts keep the
    // last day set.
    void setDate(int year, int month, int day);
    void setDate(const QDate &date);

    // Property 14: stem and branch of the year, which turns on the day of 立春.
    const QString &yearName() const { return m_yearName; }
    // Property 15: 正月 .. 十月, 冬月, 腊月, with 闰 in front for a leap month.
    const QString &monthName() const { return m_monthName; }
    // Property 16: 初一 .. 初十, 十一 .. 十九, 二十, 廿一 .. 廿九, 三十.
    const QString &dayName() const { return m_dayName; }
    // Property 17: the animal of the same 立春-based year.
    const QString &animal() const { return m_animal; }
    // Property 18: the solar term of the day, else "".
    const QString &solarTerm() const { return m_solarTerm; }
    // The five texts by property number 14..18; "" for other numbers.
    QString property(int number) const;

    QDate date() const { return m_date; }
    LunarDate lunarDate() const { return m_lunar; }

    static QString monthNameOf(int month, bool leap);
    static QString dayNameOf(int day);
    // The year whose stem and branch a Gregorian day carries: it changes on 立春.
    static int solarYearOf(const QDate &date);

private:
    QDate m_date;
    LunarDate m_lunar;
    QString m_yearName, m_monthName, m_dayName, m_animal, m_solarTerm;
};

} // namespace hv
