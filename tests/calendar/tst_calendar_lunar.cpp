/*
 * Compares LunarCalendar with an independent set of reference data and with hand-picked dates. The
 * table tests walk the reference month and term rows in order, then the day tests walk the
 * calendar one day at a time and look each date up by its Julian day number. The data-driven tests
 * after them pin single cases: leap months, the ends of the ranges, terms close to midnight and
 * years outside the table. All reference lookups rely on initTestCase having found the data free
 * of load errors.
 */
#include "calendar/lunarcalendar.h"
#include "tests/calendar/lunarreference.h"

#include <QTest>

using namespace hv;
using hv::test::lunarReference;

class TestLunarCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tableReproducesEveryMonthRow();
    void tableReproducesEveryTermRow();
    void everyDayAgreesWithReference();
    void everyTermDayAgreesWithReference();
    void toLunar_data();
    void toLunar();
    void monthDays_data();
    void monthDays();
    void solarTermOf_data();
    void solarTermOf();
    void zodiacAndSexagenary_data();
    void zodiacAndSexagenary();
};

// Qt Test calls this slot before the others and skips them if it fails, so unusable reference data
// is reported once, with its own message, instead of as a flood of mismatches.
void TestLunarCalendar::initTestCase()
{
    QVERIFY2(lunarReference().error.isEmpty(), qPrintable(lunarReference().error));
}

void TestLunarCalendar::tableReproducesEveryMonthRow()
{
    const auto &ref = lunarReference().months;
    const QList<LunarMonth> table = LunarCalendar::tableMonths();
    // Rows are paired by index, so the sizes must match first; QCOMPARE leaves the function on
    // failure, which keeps table[i] in range below.
    QCOMPARE(table.size(), ref.size());
    for (qsizetype i = 0; i < ref.size(); ++i) {
        const auto &r = ref[i];
        const LunarMonth &t = table[i];
        const QByteArray where = QByteArray::number(r.year) + '-' + QByteArray::number(r.month) +
                                 (r.leap ? " leap" : "");
        QVERIFY2(t.year == r.year && t.month == r.month && t.leap == r.leap && t.firstDay == r.firstDay &&
                     t.days == r.days,
                 where.constData());
        // Rows of lunar years before 1901 are compared with the raw table only, since the public
        // functions do not serve them: lunarMonthDays gives 0 for 1900.
        if (r.year >= 1901) {
            // The public functions agree with the raw table on every month they serve.
            QCOMPARE(LunarCalendar::toGregorian(r.year, r.month, 1, r.leap), r.firstDay);
            QCOMPARE(LunarCalendar::toGregorian(r.year, r.month, r.days, r.leap), r.firstDay.addDays(r.days - 1));
            // One day past the end must be refused, not carried into the next month. Leap month 4
            // of 2020 starts on 23 May and has 29 days, so day 29 is 20 June and day 30 is
            // invalid.
            QVERIFY(!LunarCalendar::toGregorian(r.year, r.month, r.days + 1, r.leap).isValid());
            QCOMPARE(LunarCalendar::lunarMonthDays(r.year, r.month, r.leap), r.days);
            if (r.leap)
                QCOMPARE(LunarCalendar::leapMonthOf(r.year), r.month);
        }
    }
}

void TestLunarCalendar::tableReproducesEveryTermRow()
{
    const auto &ref = lunarReference().terms;
    QCOMPARE(ref.size(), (2049 - 1901 + 1) * 24);
    for (qsizetype i = 0; i < ref.size(); ++i) {
        // The terms lie in one flat list, 24 to a year, starting with 小寒 as term 0. Row 24 is thus
        // term 0 of 1902, and the last row, 3575, is term 23 (冬至) of 2049.
        const int year = 1901 + int(i / 24), term = int(i % 24);
        QCOMPARE(LunarCalendar::solarTermDate(year, term), ref[i].first);
        QCOMPARE(LunarCalendar::solarTermName(term), ref[i].second);
    }
    // The nearest terms on either side of the data, the last of 1900 and the first of 2050, must
    // give an invalid date.
    QVERIFY(!LunarCalendar::solarTermDate(1900, 23).isValid());
    QVERIFY(!LunarCalendar::solarTermDate(2050, 0).isValid());
}

void TestLunarCalendar::everyDayAgreesWithReference()
{
    const auto &ref = lunarReference();
    // toLunar covers less than the month table: it starts at the lunar new year of 1901 and stops
    // at the end of 2048, although lunarMonthDays still answers for lunar 2049.
    const QDate first(1901, 2, 19), last(2048, 12, 31);
    // A margin outside the range shows it ends exactly there.
    for (QDate d(1900, 12, 1); d <= QDate(2050, 2, 1); d = d.addDays(1)) {
        // Values that no real lunar date has. Outside the range they must all survive, which shows
        // that a failed toLunar leaves its output argument untouched.
        LunarDate l{-1, -1, -1, true};
        const bool ok = LunarCalendar::toLunar(d, l);
        const QByteArray where = d.toString(Qt::ISODate).toLatin1();
        if (d < first || d > last) {
            QVERIFY2(!ok, where.constData());
            QVERIFY2(l.year == -1 && l.month == -1 && l.day == -1 && l.leap, where.constData());
            continue;
        }
        const auto e = ref.dayOf.value(d.toJulianDay());
        QVERIFY2(ok, where.constData());
        QVERIFY2(l.year == e.year && l.month == e.month && l.day == e.day && l.leap == e.leap, where.constData());
        LunarDate byParts;
        // The overload taking year, month and day has to land on the same lunar day as the one
        // taking a QDate.
        QVERIFY(LunarCalendar::toLunar(d.year(), d.month(), d.day(), byParts));
        QCOMPARE(byParts.day, l.day);
    }
}

void TestLunarCalendar::everyTermDayAgreesWithReference()
{
    const auto &ref = lunarReference();
    for (QDate d(1901, 1, 1); d <= QDate(2049, 12, 31); d = d.addDays(1)) {
        // Days without a term are compared too, with an empty string, so a term reported on a
        // wrong day fails as well as a missing one.
        const QString expected = ref.termOn.value(d.toJulianDay());
        QCOMPARE(LunarCalendar::solarTermOn(d), expected);
        const auto l = ref.dayOf.value(d.toJulianDay());
        // The days before 19 February 1901 belong to lunar 1900, which solarTermOf is not asked
        // about; their terms, such as 小寒 on 6 January 1901, are checked by Gregorian date alone.
        if (l.year >= 1901)
            QCOMPARE(LunarCalendar::solarTermOf(l.year, l.month, l.day, l.leap), expected);
    }
}

void TestLunarCalendar::toLunar_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");

    QTest::newRow("2020 new year [HKO]") << QDate(2020, 1, 25) << true << 2020 << 1 << 1 << false;
    QTest::newRow("2019 last day, 30th of month 12 [HKO]") << QDate(2020, 1, 24) << true << 2019 << 12 << 30 << false;
    QTest::newRow("first day of the range [HKO]") << QDate(1901, 2, 19) << true << 1901 << 1 << 1 << false;
    // In rows with ok false the zeros are only fillers: toLunar() returns before it fetches those
    // columns.
    QTest::newRow("day before the range") << QDate(1901, 2, 18) << false << 0 << 0 << 0 << false;
    QTest::newRow("last day of the range [shared data]") << QDate(2048, 12, 31) << true << 2048 << 11 << 27 << false;
    QTest::newRow("day after the range") << QDate(2049, 1, 1) << false << 0 << 0 << 0 << false;
    QTest::newRow("invalid date") << QDate(2020, 2, 30) << false << 0 << 0 << 0 << false;
    // The lunar year runs on into the next Gregorian one: this leap month covers 22 December 2033
    // to 19 January 2034, 29 days, and still counts as 2033.
    QTest::newRow("2033 闰冬月 day 1 [HKO]") << QDate(2033, 12, 22) << true << 2033 << 11 << 1 << true;
    QTest::newRow("2033 闰冬月 last day [HKO]") << QDate(2034, 1, 19) << true << 2033 << 11 << 29 << true;
    QTest::newRow("2033 腊月 after the leap [HKO]") << QDate(2034, 1, 20) << true << 2033 << 12 << 1 << false;
    QTest::newRow("1984 month 10 [HKO]") << QDate(1984, 11, 22) << true << 1984 << 10 << 30 << false;
    // Months 10 and leap 10 share their number, so only the flag separates 22 November, day 30 of
    // the first, from 23 November, day 1 of the second.
    QTest::newRow("1984 leap 10 day 1 [HKO]") << QDate(1984, 11, 23) << true << 1984 << 10 << 1 << true;
    QTest::newRow("1984 month 11 after the leap [HKO]") << QDate(1984, 12, 22) << true << 1984 << 11 << 1 << false;
    QTest::newRow("2020 leap 4 [HKO]") << QDate(2020, 5, 23) << true << 2020 << 4 << 1 << true;
    QTest::newRow("1914 month 10 by Beijing mean time [HKO, shared data]")
        << QDate(1914, 11, 17) << true << 1914 << 10 << 1 << false;
}

void TestLunarCalendar::toLunar()
{
    QFETCH(QDate, date);
    QFETCH(bool, ok);
    LunarDate l{7, 7, 7, false};
    QCOMPARE(LunarCalendar::toLunar(date, l), ok);
    if (!ok) {
        QVERIFY(l.year == 7 && l.month == 7 && l.day == 7 && !l.leap);
        return;
    }
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, leap);
    QCOMPARE(l.year, year);
    QCOMPARE(l.month, month);
    QCOMPARE(l.day, day);
    QCOMPARE(l.leap, leap);
    // The way back needs the leap flag as well; without it a day of a leap month would map to the
    // ordinary month of the same number.
    QCOMPARE(LunarCalendar::toGregorian(year, month, day, leap), date);
}

void TestLunarCalendar::monthDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("days");

    QTest::newRow("2033 冬月 [shared data]") << 2033 << 11 << false << 30;
    QTest::newRow("2033 闰冬月 [shared data]") << 2033 << 11 << true << 29;
    QTest::newRow("2020 leap 4 [shared data]") << 2020 << 4 << true << 29;
    QTest::newRow("leap flag on a month without leap is ignored") << 2021 << 1 << true << 29;
    QTest::newRow("2021 month 1 [shared data]") << 2021 << 1 << false << 29;
    QTest::newRow("first year [shared data]") << 1901 << 1 << false << 29;
    // Lunar 2049 is served here to its end, although toLunar accepts no date after 2048.
    QTest::newRow("last year's last month [shared data]") << 2049 << 12 << false << 29;
    QTest::newRow("1900 is outside") << 1900 << 12 << false << 0;
    QTest::newRow("2050 is outside") << 2050 << 1 << false << 0;
    QTest::newRow("month 0") << 2020 << 0 << false << 0;
    QTest::newRow("month 13") << 2020 << 13 << false << 0;
}

void TestLunarCalendar::monthDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, leap);
    // QTEST compares with the named column of the current row, so "days" needs no QFETCH.
    QTEST(LunarCalendar::lunarMonthDays(year, month, leap), "days");
}

void TestLunarCalendar::solarTermOf_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("term");

    // The rows within a minute of midnight show that the exact instant decides the day: 0.8
    // seconds after midnight already counts as 23 December 1951, while six seconds before it is
    // still 20 January 1979.
    QTest::newRow("冬至 2021, instant 23:59:18 [shared data]") << QDate(2021, 12, 21) << "冬至";
    QTest::newRow("day after 冬至 2021") << QDate(2021, 12, 22) << "";
    QTest::newRow("大寒 1979, six seconds before midnight [shared data; HKO prints 01-21]")
        << QDate(1979, 1, 20) << "大寒";
    QTest::newRow("day after 大寒 1979") << QDate(1979, 1, 21) << "";
    QTest::newRow("冬至 1951, 0.8 s after midnight [shared data]") << QDate(1951, 12, 23) << "冬至";
    QTest::newRow("day before 冬至 1951") << QDate(1951, 12, 22) << "";
    QTest::newRow("立春 2020 [HKO]") << QDate(2020, 2, 4) << "立春";
    QTest::newRow("春分 2020 [HKO]") << QDate(2020, 3, 20) << "春分";
    // This is day 15 of leap month 11. If the flag were dropped, day 15 of the ordinary month 11
    // would be 6 December 2033 instead.
    QTest::newRow("小寒 in 2033's 闰冬月 [shared data]") << QDate(2034, 1, 5) << "小寒";
    QTest::newRow("first term of the data [shared data]") << QDate(1901, 1, 6) << "小寒";
    QTest::newRow("last term of the data [shared data]") << QDate(2049, 12, 21) << "冬至";
    QTest::newRow("no term") << QDate(2020, 3, 21) << "";
}

void TestLunarCalendar::solarTermOf()
{
    QFETCH(QDate, date);
    QFETCH(QString, term);
    QCOMPARE(LunarCalendar::solarTermOn(date), term);
    LunarDate l;
    // Dates that toLunar rejects, such as 6 January 1901 and 21 December 2049, are checked through
    // solarTermOn only.
    if (LunarCalendar::toLunar(date, l)) {
        QCOMPARE(LunarCalendar::solarTermOf(l.year, l.month, l.day, l.leap), term);
        // A leap flag is ignored where the year has no such leap month.
        if (LunarCalendar::leapMonthOf(l.year) != l.month)
            QCOMPARE(LunarCalendar::solarTermOf(l.year, l.month, l.day, true), term);
    }
}

void TestLunarCalendar::zodiacAndSexagenary_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("zodiac");
    QTest::addColumn<QString>("name");

    QTest::newRow("2020 庚子 鼠") << 2020 << "鼠"
                                  << "庚子";
    QTest::newRow("2019 己亥 猪") << 2019 << "猪"
                                  << "己亥";
    QTest::newRow("1984 甲子 鼠, cycle start") << 1984 << "鼠"
                                               << "甲子";
    QTest::newRow("2043 癸亥 猪, cycle end") << 2043 << "猪"
                                             << "癸亥";
    QTest::newRow("1901 辛丑 牛") << 1901 << "牛"
                                  << "辛丑";
    QTest::newRow("2049 己巳 蛇") << 2049 << "蛇"
                                  << "己巳";
    // Counting from year 4 as 1, year 3 gives a remainder of -1 in C++, which has to wrap to the
    // 60th name and the 12th animal. Year -8 is 12 before year 4 and wraps to number 49, 壬子.
    QTest::newRow("year 3 before year 4") << 3 << "猪"
                                          << "癸亥";
    QTest::newRow("negative year") << -8 << "鼠"
                                   << "壬子";
}

void TestLunarCalendar::zodiacAndSexagenary()
{
    QFETCH(int, year);
    QTEST(LunarCalendar::zodiacOf(year), "zodiac");
    QTEST(LunarCalendar::sexagenaryName(LunarCalendar::sexagenaryIndexOf(year)), "name");
    // Indices run from 1 to 60 and not from 0; a value just outside gives an empty name instead of
    // wrapping round.
    QCOMPARE(LunarCalendar::sexagenaryName(1), QStringLiteral("甲子"));
    QCOMPARE(LunarCalendar::sexagenaryName(60), QStringLiteral("癸亥"));
    QCOMPARE(LunarCalendar::sexagenaryName(0), QString());
    QCOMPARE(LunarCalendar::sexagenaryName(61), QString());
}

// Creates a QCoreApplication without any GUI, unlike an APPLESS main, which creates no application
// object at all.
QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_calendar_lunar.moc"
