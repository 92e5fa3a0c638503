/*
 * Checks the box that turns a Gregorian date into Chinese texts: year name, month, day, animal and
 * solar term. Hand-picked dates run through a table, while a second test walks the whole supported
 * range and compares the year name, animal and term with reference data. The others cover refused
 * dates, a box with no date yet, and the static functions that name days and months. Two turning
 * points matter throughout: the year name and animal change at 立春, whereas month and day follow
 * the lunar month.
 */
#include "calendar/lunardatebox.h"
#include "tests/calendar/lunarreference.h"

#include <QTest>

using namespace hv;

class TestLunarDateBox : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data before the test of the same name, then runs that test
    // once for each row it added.
    void texts_data();
    void texts();
    void everyDayYearNameTurnsOnSpringBegins();
    void ignoresDaysItCannotShow_data();
    void ignoresDaysItCannotShow();
    void freshBoxIsEmpty();
    void dayNames();
    void monthNames();
};

// The five text columns carry the number under which property() must return the same text, so one
// row checks both ways of reading the box.
void TestLunarDateBox::texts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("p14");
    QTest::addColumn<QString>("p15");
    QTest::addColumn<QString>("p16");
    QTest::addColumn<QString>("p17");
    QTest::addColumn<QString>("p18");

    // The new lunar year has begun, as 正月 shows, but the year name waits one more day. It still
    // counts as 2019: 2019 - 1984 = 35, stem 35 % 10 = 5 is 己, branch 35 % 12 = 11 is 亥.
    QTest::newRow("day before 立春 2020 keeps 己亥 [HKO]") << QDate(2020, 2, 3) << "己亥"
                                                           << "正月"
                                                           << "初十"
                                                           << "猪"
                                                           << "";
    QTest::newRow("立春 2020 turns to 庚子 [HKO]") << QDate(2020, 2, 4) << "庚子"
                                                   << "正月"
                                                   << "十一"
                                                   << "鼠"
                                                   << "立春";
    // The reverse case: 立春 falls on the last day of the old lunar year, so the name turns while
    // the month is still 腊月.
    QTest::newRow("立春 2019 before the new year: 己亥 on 腊月三十 [HKO]") << QDate(2019, 2, 4) << "己亥"
                                                                           << "腊月"
                                                                           << "三十"
                                                                           << "猪"
                                                                           << "立春";
    QTest::newRow("day before 立春 2019 [HKO]") << QDate(2019, 2, 3) << "戊戌"
                                                << "腊月"
                                                << "廿九"
                                                << "狗"
                                                << "";
    QTest::newRow("春分 2020 [HKO]") << QDate(2020, 3, 20) << "庚子"
                                     << "二月"
                                     << "廿七"
                                     << "鼠"
                                     << "春分";
    QTest::newRow("2020 leap 4 [HKO]") << QDate(2020, 6, 11) << "庚子"
                                       << "闰四月"
                                       << "二十"
                                       << "鼠"
                                       << "";
    // A leap month puts 闰 before the usual name, and month 11 is called 冬月 here, not 十一月.
    QTest::newRow("2033 闰冬月 [HKO]") << QDate(2033, 12, 22) << "癸丑"
                                       << "闰冬月"
                                       << "初一"
                                       << "牛"
                                       << "";
    QTest::newRow("1984 leap 10 [HKO]") << QDate(1984, 11, 23) << "甲子"
                                        << "闰十月"
                                        << "初一"
                                        << "鼠"
                                        << "";
    QTest::newRow("冬至 2021 [shared data]") << QDate(2021, 12, 21) << "辛丑"
                                             << "冬月"
                                             << "十八"
                                             << "牛"
                                             << "冬至";
    // January lies before 立春, so this day takes the name of 1978, 戊午, and its animal 马.
    QTest::newRow("大寒 1979 [shared data]") << QDate(1979, 1, 20) << "戊午"
                                             << "腊月"
                                             << "廿二"
                                             << "马"
                                             << "大寒";
    // The first supported day is also a term day, so the lower end of the range is checked with a
    // term present.
    QTest::newRow("first day [HKO]") << QDate(1901, 2, 19) << "辛丑"
                                     << "正月"
                                     << "初一"
                                     << "牛"
                                     << "雨水";
    QTest::newRow("last day [shared data]") << QDate(2048, 12, 31) << "戊辰"
                                            << "冬月"
                                            << "廿七"
                                            << "龙"
                                            << "";
}

void TestLunarDateBox::texts()
{
    QFETCH(QDate, date);
    LunarDateBox box;
    // This goes through the overload with three numbers; the walk over the range uses the one that
    // takes a QDate.
    box.setDate(date.year(), date.month(), date.day());
    QTEST(box.yearName(), "p14");
    QTEST(box.monthName(), "p15");
    QTEST(box.dayName(), "p16");
    QTEST(box.animal(), "p17");
    QTEST(box.solarTerm(), "p18");
    QTEST(box.property(14), "p14");
    QTEST(box.property(15), "p15");
    QTEST(box.property(16), "p16");
    QTEST(box.property(17), "p17");
    QTEST(box.property(18), "p18");
    // 13 and 19 are the neighbours of the valid numbers and must give no text. QString treats null
    // and empty as equal here, so either passes.
    QCOMPARE(box.property(13), QString());
    QCOMPARE(box.property(19), QString());
}

void TestLunarDateBox::everyDayYearNameTurnsOnSpringBegins()
{
    // Without this check a failed load would show up later as a puzzling mismatch in the loop,
    // with the real cause hidden.
    const auto &ref = hv::test::lunarReference();
    QVERIFY2(ref.error.isEmpty(), qPrintable(ref.error));
    // Each year's name holds from its 立春 to the day before the next one.
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    // Each character is one UTF-16 unit, so indexing the string by position yields a whole
    // character.
    static const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    static const QString animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
    // One box serves the whole walk, so a text left over from the day before would be caught.
    LunarDateBox box;
    for (QDate d = LunarCalendar::firstDate(); d <= LunarCalendar::lastDate(); d = d.addDays(1)) {
        // Days before 立春 belong to the previous year: 3 February 2020 counts as 2019, 4 February
        // as 2020.
        const int year = d < ref.springBegins.value(d.year()) ? d.year() - 1 : d.year();
        // In C++ the remainder of a negative number is negative, so 60 is added before the second
        // modulo. For 1901: -83 % 60 = -23, then 37, which gives stem 7 辛 and branch 1 丑.
        const int cycle = ((year - 1984) % 60 + 60) % 60; // 1984 is 甲子
        box.setDate(d);
        QCOMPARE(box.yearName(), QString(stems[cycle % 10]) + branches[cycle % 12]);
        QCOMPARE(box.animal(), QString(animals[cycle % 12]));
        // A day missing from termOn yields an empty string, so the box is also checked for showing
        // no term on ordinary days.
        QCOMPARE(box.solarTerm(), ref.termOn.value(d.toJulianDay()));
    }
}

void TestLunarDateBox::ignoresDaysItCannotShow_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // The first two rows are the days directly outside the supported range; the other three are
    // not calendar days at all.
    QTest::newRow("after the range") << 2049 << 1 << 1;
    QTest::newRow("before the range") << 1901 << 2 << 18;
    QTest::newRow("30 February") << 2020 << 2 << 30;
    QTest::newRow("month 13") << 2020 << 13 << 1;
    QTest::newRow("day 0") << 2020 << 3 << 0;
}

void TestLunarDateBox::ignoresDaysItCannotShow()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    LunarDateBox box;
    // A valid day goes in first. The refused one must then leave the date and all five texts as
    // they were, with nothing cleared or half updated.
    box.setDate(2020, 3, 20);
    box.setDate(year, month, day);
    QCOMPARE(box.date(), QDate(2020, 3, 20));
    QCOMPARE(box.yearName(), QStringLiteral("庚子"));
    QCOMPARE(box.monthName(), QStringLiteral("二月"));
    QCOMPARE(box.dayName(), QStringLiteral("廿七"));
    QCOMPARE(box.animal(), QStringLiteral("鼠"));
    QCOMPARE(box.solarTerm(), QStringLiteral("春分"));
}

void TestLunarDateBox::freshBoxIsEmpty()
{
    LunarDateBox box;
    // Before the first setDate the numbered texts must be empty, not those of some default day.
    for (int p = 14; p <= 18; ++p)
        QCOMPARE(box.property(p), QString());
    // A term-less day after a term day clears the term.
    box.setDate(2020, 3, 20);
    box.setDate(2020, 3, 21);
    QCOMPARE(box.solarTerm(), QString());
    QCOMPARE(box.dayName(), QStringLiteral("廿八"));
}

void TestLunarDateBox::dayNames()
{
    // Day 1 is at index 0. The list is spelled out because the pattern is irregular: 初十, 二十 and 三十
    // stand apart from 十一 to 十九 and 廿一 to 廿九.
    const QStringList expected = QStringLiteral(
                                     "初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 十一 十二 十三 十四 十五 "
                                     "十六 十七 十八 十九 二十 廿一 廿二 廿三 廿四 廿五 廿六 廿七 廿八 廿九 三十")
                                     .split(u' ');
    for (int day = 1; day <= 30; ++day)
        QCOMPARE(LunarDateBox::dayNameOf(day), expected[day - 1]);
    QCOMPARE(LunarDateBox::dayNameOf(0), QString());
    QCOMPARE(LunarDateBox::dayNameOf(31), QString());
}

void TestLunarDateBox::monthNames()
{
    const QStringList expected =
        QStringLiteral("正月 二月 三月 四月 五月 六月 七月 八月 九月 十月 冬月 腊月").split(u' ');
    // Months 1, 11 and 12 have names of their own, so the name cannot be built from the number
    // alone.
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(LunarDateBox::monthNameOf(month, false), expected[month - 1]);
        QCOMPARE(LunarDateBox::monthNameOf(month, true), u'闰' + expected[month - 1]);
    }
    QCOMPARE(LunarDateBox::monthNameOf(0, false), QString());
    // An invalid month gives no text even with the leap flag set, not a lone 闰.
    QCOMPARE(LunarDateBox::monthNameOf(13, true), QString());
}

// This main creates a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLunarDateBox)
#include "tst_calendar_lunardatebox.moc"
