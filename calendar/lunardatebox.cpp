#include "calendar/lunardatebox.h"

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
    case 14: return m_yearName;
    case 15: return m_monthName;
    case 16: return m_dayName;
    case 17: return m_animal;
    case 18: return m_solarTerm;
    default: return {};
    }
}

QString LunarDateBox::monthNameOf(int month, bool leap)
{
    static const QString numerals = QStringLiteral("正二三四五六七八九十");
    QString name;
    if (month >= 1 && month <= 10)
        name = numerals.mid(month - 1, 1) + u'月';
    else if (month == 11)
        name = QStringLiteral("冬月");
    else if (month == 12)
        name = QStringLiteral("腊月");
    else
        return {};
    return leap ? u'闰' + name : name;
}

QString LunarDateBox::dayNameOf(int day)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九十");
    if (day < 1 || day > 30)
        return {};
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    const QChar prefix = day <= 10 ? u'初' : day < 20 ? u'十' : u'廿';
    return QString(prefix) + numerals[(day - 1) % 10];
}

int LunarDateBox::solarYearOf(const QDate &date)
{
    const QDate springBegins = LunarCalendar::solarTermDate(date.year(), 2);
    // Outside the term table fall back on the usual day, 4 February.
    const QDate turn = springBegins.isValid() ? springBegins : QDate(date.year(), 2, 4);
    return date < turn ? date.year() - 1 : date.year();
}

} // namespace hv
