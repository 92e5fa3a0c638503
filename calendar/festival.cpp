/*
 * Finds the festival text of a day by trying a fixed table from top to bottom. The day is
 * converted to its lunar date once, and each row is then compared with either the lunar or the
 * Gregorian month and day. The row order therefore decides which text wins when several fit.
 */
#include "calendar/festival.h"

#include "calendar/lunarcalendar.h"

#include <array>
#include <iterator>

namespace hv {

namespace {

// Order matters: Gregorian days before the lunar rows, so 1 October beats 中秋 and 14 February
// beats 元宵; only the spring festival days come early enough to beat 14 February.
constexpr FestivalRow rows[] = {
    {false, 1, 1, 1, u"1元旦"},         {false, 5, 1, 1, u"2劳动节"},        {false, 10, 1, 1, u"2国庆节"},
    {true, 1, 1, 3, u"1春节"},          {true, 2, 2, 2, u"1龙头节"},         {false, 2, 14, 14, u"2情人节"},
    {false, 3, 5, 5, u"2学雷锋日"},     {false, 3, 8, 8, u"2妇女节"},        {false, 3, 12, 12, u"2植树节"},
    {false, 3, 15, 15, u"2消费者权益"}, {false, 4, 1, 1, u"2愚人节"},        {false, 4, 12, 12, u"2复活节"},
    {false, 4, 22, 22, u"2地球日"},     {false, 5, 4, 4, u"2青年节"},        {false, 5, 10, 10, u"2母亲节"},
    {false, 5, 12, 12, u"2护士节"},     {false, 5, 19, 19, u"2旅游日"},      {false, 6, 1, 1, u"2儿童节"},
    {false, 6, 5, 5, u"2环境保护日"},   {false, 6, 6, 6, u"2爱眼日"},        {false, 6, 25, 25, u"2土地日"},
    {false, 6, 26, 26, u"2禁毒日"},     {false, 7, 1, 1, u"2建党节"},        {false, 7, 7, 7, u"2抗战纪念日"},
    {false, 8, 1, 1, u"2建军节"},       {false, 8, 15, 15, u"2抗战胜利"},    {false, 9, 9, 9, u"2毛泽东逝世"},
    {false, 9, 8, 8, u"2扫盲日"},       {false, 9, 10, 10, u"2教师节"},      {false, 9, 28, 28, u"2孔子诞辰"},
    {false, 10, 24, 24, u"2联合国日"},  {false, 11, 12, 12, u"2孙中山诞辰"}, {false, 12, 24, 24, u"2平安夜"},
    {false, 12, 25, 25, u"2圣诞节"},    {false, 12, 26, 26, u"2毛泽东诞辰"}, {false, 5, 20, 20, u"2母亲节"},
    {false, 6, 30, 30, u"2父亲节"},     {false, 11, 24, 24, u"2感恩节"},     {true, 1, 15, 15, u"3元宵节"},
    {true, 5, 5, 5, u"3端午节"},        {true, 7, 7, 7, u"3七夕节"},         {true, 7, 15, 15, u"3中元节"},
    {true, 8, 15, 15, u"3中秋节"},      {true, 9, 9, 9, u"3重阳节"},         {true, 12, 8, 8, u"3腊八节"},
    {true, 12, 24, 24, u"3小年"},
};

} // namespace

const FestivalRow *festivalRows(int &count)
{
    // The rows are static data, so the returned pointer stays valid for the whole run.
    count = int(std::size(rows));
    return rows;
}

QString festivalOf(const QDate &date)
{
    if (!date.isValid())
        return {};
    LunarDate lunar; // month and day stay 0 when the date is out of range
    // Failure does not end the search: the zeros match no lunar row, since months there start at
    // 1, and Gregorian rows can still match.
    LunarCalendar::toLunar(date, lunar);
    int year = 0, gregorianMonth = 0, gregorianDay = 0;
    date.getDate(&year, &gregorianMonth, &gregorianDay);
    // Converted on first use; later calls hand out copies that share the stored text.
    static const auto texts = [] {
        std::array<QString, std::size(rows)> a;
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = QString::fromUtf16(rows[i].text);
        return a;
    }();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const FestivalRow &row = rows[i];
        const int month = row.lunar ? lunar.month : gregorianMonth;
        const int day = row.lunar ? lunar.day : gregorianDay;
        // Both ends of the range count: day 3 of lunar month 1 still gives 1春节, while day 4 goes
        // on to the later rows.
        if (month == row.month && day >= row.firstDay && day <= row.lastDay)
            return texts[i];
    }
    return {};
}

QString festivalOf(int year, int month, int day)
{
    // A day the month lacks, such as 30 February, makes an invalid QDate and so yields an empty
    // text.
    return festivalOf(QDate(year, month, day));
}

} // namespace hv
