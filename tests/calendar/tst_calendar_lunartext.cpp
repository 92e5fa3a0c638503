/*
 * Checks the Chinese calendar texts made from a clock reading or a date: weekday, double hour with
 * its quarter, the full lunar line and the short line of a calendar cell. The data slots fill
 * tables of inputs and expected strings, and Qt Test runs the slot of the same name once per row.
 * One type carries state: a LunarDateBox holds the date of the last call, so the tests take one
 * box out of the lunar table's range and back.
 */
#include "calendar/lunartext.h"
#include "core/platform/fake/fakeclock.h"

#include <QTest>

using namespace hv;

class TestLunarText : public QObject {
    Q_OBJECT
private slots:
    void weekdayNames();
    void weekdayOfClock_data();
    void weekdayOfClock();
    void doubleHour_data();
    void doubleHour();
    void doubleHourBoundaries_data();
    void doubleHourBoundaries();
    void doubleHourRejectsBadTimes();
    void lunarLine_data();
    void lunarLine();
    void lunarLineBeyondRange_data();
    void lunarLineBeyondRange();
    void cellLine_data();
    void cellLine();
};

void TestLunarText::weekdayNames()
{
    // Weekdays count from 1 for Sunday to 7 for Saturday, hence the minus one. QDate::dayOfWeek()
    // starts at Monday, so its result can't be passed here unchanged.
    const QStringList expected = QStringLiteral("日 一 二 三 四 五 六").split(u' ');
    for (int weekday = 1; weekday <= 7; ++weekday)
        QCOMPARE(weekdayName(weekday), expected[weekday - 1]);
    QCOMPARE(weekdayName(0), QString());
    QCOMPARE(weekdayName(8), QString());
}

void TestLunarText::weekdayOfClock_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("Friday 2020-03-20") << QDate(2020, 3, 20) << "五";
    QTest::newRow("Saturday 2020-03-21") << QDate(2020, 3, 21) << "六";
    QTest::newRow("Sunday 2020-03-22") << QDate(2020, 3, 22) << "日";
    QTest::newRow("Monday 2020-03-23") << QDate(2020, 3, 23) << "一";
}

void TestLunarText::weekdayOfClock()
{
    QFETCH(QDate, date);
    // The last second of the day: the weekday must still be the old one, although the double hour
    // 子时 has been open since 23:00.
    FakeClock clock(QDateTime(date, QTime(23, 59, 59)));
    QTEST(weekdayName(clock), "name");
}

void TestLunarText::doubleHour_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    // The worked examples.
    QTest::newRow("23:00") << 23 << 0 << "子时";
    // Minutes count from the opening of the double hour, and a started quarter counts whole:
    // minutes 1 to 15 are 一刻, 16 is already 二刻. The opening minute itself carries no quarter.
    QTest::newRow("23:01") << 23 << 1 << "子时一刻";
    QTest::newRow("23:15") << 23 << 15 << "子时一刻";
    QTest::newRow("23:16") << 23 << 16 << "子时二刻";
    // 子时 spans midnight, so 00:00 is 60 minutes in: 60 / 15 gives the fourth quarter, not a fresh
    // start.
    QTest::newRow("00:00") << 0 << 0 << "子时四刻";
    QTest::newRow("00:59") << 0 << 59 << "子时八刻";
    QTest::newRow("11:00") << 11 << 0 << "午时";
    QTest::newRow("12:30") << 12 << 30 << "午时六刻";
    QTest::newRow("22:46") << 22 << 46 << "亥时八刻";
    QTest::newRow("01:00") << 1 << 0 << "丑时";
    QTest::newRow("21:00") << 21 << 0 << "亥时";
    QTest::newRow("20:59") << 20 << 59 << "戌时八刻";
}

void TestLunarText::doubleHour()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QTEST(doubleHourText(hour, minute), "text");
}

void TestLunarText::doubleHourBoundaries_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    // Every quarter boundary of every double hour: minutes into the double hour and the quarter
    // shown there.
    const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    const struct {
        int count;
        const char16_t *quarter;
    } marks[] = {
        {0, u""},      {1, u"一刻"},  {15, u"一刻"}, {16, u"二刻"},  {30, u"二刻"},  {31, u"三刻"},
        {45, u"三刻"}, {46, u"四刻"}, {59, u"四刻"}, {60, u"四刻"},  {61, u"五刻"},  {75, u"五刻"},
        {76, u"六刻"}, {90, u"六刻"}, {91, u"七刻"}, {105, u"七刻"}, {106, u"八刻"}, {119, u"八刻"},
    };
    // Twelve double hours times 18 marks make 216 rows. For 午, b is 6: firstHour is (12 + 23) % 24
    // = 11, and the mark 90 gives hour 12, minute 30, 午时六刻.
    for (int b = 0; b < 12; ++b) {
        const int firstHour = (b * 2 + 23) % 24; // 子 opens at 23, 丑 at 1, ...
        for (const auto &m : marks) {
            const int hour = (firstHour + m.count / 60) % 24, minute = m.count % 60;
            QTest::addRow("%02d:%02d", hour, minute)
                << hour << minute << QString(branches[b]) + u'时' + QString::fromUtf16(m.quarter);
        }
    }
}

void TestLunarText::doubleHourBoundaries()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QTEST(doubleHourText(hour, minute), "text");
}

void TestLunarText::doubleHourRejectsBadTimes()
{
    // Values out of range are refused, not carried over: 24:00 doesn't become 00:00, nor 12:60
    // become 13:00.
    QCOMPARE(doubleHourText(24, 0), QString());
    QCOMPARE(doubleHourText(-1, 0), QString());
    QCOMPARE(doubleHourText(12, 60), QString());
    QCOMPARE(doubleHourText(12, -1), QString());
}

void TestLunarText::lunarLine_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("春分 2020 at noon") << QDateTime(QDate(2020, 3, 20), QTime(12, 0))
                                       << "庚子年(鼠)二月廿七 春分 午时四刻";
    // The blanks on both sides of the solar term stay when the day has none, so two of them meet.
    QTest::newRow("no term: two blanks") << QDateTime(QDate(2020, 3, 21), QTime(12, 0))
                                         << "庚子年(鼠)二月廿八  午时四刻";
    // The year name is already 己亥 while the month is still 腊月, the twelfth, so the two don't turn
    // on the same day. The 30 seconds are dropped: the time still reads as the bare opening
    // minute.
    QTest::newRow("立春 2019 on 腊月三十")
        << QDateTime(QDate(2019, 2, 4), QTime(23, 0, 30)) << "己亥年(猪)腊月三十 立春 子时";
    QTest::newRow("2033 闰冬月") << QDateTime(QDate(2033, 12, 22), QTime(0, 59, 59))
                                 << "癸丑年(牛)闰冬月初一  子时八刻";
    QTest::newRow("冬至 2021 last minute")
        << QDateTime(QDate(2021, 12, 21), QTime(23, 59)) << "辛丑年(牛)冬月十八 冬至 子时四刻";
}

void TestLunarText::lunarLine()
{
    QFETCH(QDateTime, moment);
    QTEST(lunarLineText(moment), "text");
    LunarDateBox box;
    QTEST(lunarLineText(box, moment), "text");
    QCOMPARE(box.date(), moment.date());
}

void TestLunarText::lunarLineBeyondRange_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    // Outside 1901-02-19 to 2048-12-31 just the double hour is left, without a blank in front.
    QTest::newRow("first day after the table") << QDateTime(QDate(2049, 1, 1), QTime(1, 0)) << "丑时";
    QTest::newRow("2050-06-01") << QDateTime(QDate(2050, 6, 1), QTime(12, 0)) << "午时四刻";
    QTest::newRow("last day before the table") << QDateTime(QDate(1901, 2, 18), QTime(23, 0)) << "子时";
    QTest::newRow("1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 30)) << "子时六刻";
}

void TestLunarText::lunarLineBeyondRange()
{
    // A box that showed a day in range before must not keep showing it.
    QFETCH(QDateTime, moment);
    LunarDateBox box;
    // Fills the box with the last day in range, so that a date left over from this call would show
    // in the comparison below.
    QCOMPARE(lunarLineText(box, QDateTime(QDate(2048, 12, 31), QTime(23, 59))),
             QStringLiteral("戊辰年(龙)冬月廿七  子时四刻"));
    QTEST(lunarLineText(box, moment), "text");
    QTEST(lunarLineText(moment), "text");
    // Back in range, the date shows again.
    QCOMPARE(lunarLineText(box, QDateTime(QDate(1901, 2, 19), QTime(12, 0))).left(4), QStringLiteral("辛丑年("));
}

void TestLunarText::cellLine_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Order of choice when several lines fit a day: solar term, festival, month start, plain day.
    // 春节 is also the first of a lunar month, so this row sets the term above both, and the 2020
    // row sets the festival above the month start.
    QTest::newRow("term beats festival: 雨水 on 春节 1901")
        << QDate(1901, 2, 19) << int(CalendarCellLine::SolarTerm) << "雨水";
    QTest::newRow("term beats 2爱眼日") << QDate(1901, 6, 6) << int(CalendarCellLine::SolarTerm) << "芒种";
    QTest::newRow("festival without digit") << QDate(2020, 1, 25) << int(CalendarCellLine::Festival) << "春节";
    // Cell lines write the last two months as 十一月 and 十二月, where the lunar line has 冬月 and 腊月. 小
    // marks a month of 29 days, 大 one of 30.
    QTest::newRow("leap month start, short")
        << QDate(2033, 12, 22) << int(CalendarCellLine::MonthStart) << "闰十一月小";
    QTest::newRow("month 10 start, long") << QDate(1914, 11, 17) << int(CalendarCellLine::MonthStart) << "十月大";
    QTest::newRow("month 12 start") << QDate(1902, 12, 30) << int(CalendarCellLine::MonthStart) << "十二月大";
    QTest::newRow("leap 4 start 2020") << QDate(2020, 5, 23) << int(CalendarCellLine::MonthStart) << "闰四月小";
    QTest::newRow("plain day") << QDate(2020, 3, 21) << int(CalendarCellLine::Day) << "廿八";
    QTest::newRow("day 20") << QDate(2020, 2, 13) << int(CalendarCellLine::Day) << "二十";
    QTest::newRow("out of range") << QDate(2049, 1, 2) << int(CalendarCellLine::None) << "";
}

void TestLunarText::cellLine()
{
    QFETCH(QDate, date);
    const CalendarCellLine line = calendarCellLine(date);
    QTEST(int(line.kind), "kind");
    QTEST(line.text, "text");
}

QTEST_GUILESS_MAIN(TestLunarText)
#include "tst_calendar_lunartext.moc"
