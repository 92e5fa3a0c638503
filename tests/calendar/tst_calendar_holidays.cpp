/*
 * Checks the marks for Chinese public holidays, 休 for a day off and 班 for a make-up workday. Some
 * tests ask officialDayMark about dates taken from the published notices; others sweep the years
 * between firstYear and lastYear of the table that officialHolidays returns, or probe just outside
 * them. The last test feeds HolidayTable::parse a small text of its own, so it does not depend on
 * the built-in data. The tests share no state beyond that read-only table.
 */
#include "calendar/officialholidays.h"

#include <QTest>

using namespace hv;

// addColumn and QFETCH pass values through Qt's meta-type system, which needs this declaration for
// the enum. It has to stand outside any namespace and before the first addColumn<DayMark::Kind>.
Q_DECLARE_METATYPE(hv::DayMark::Kind)

class TestHolidays : public QObject {
    Q_OBJECT
private slots:
    void builtInTableIsWhole();
    void publishedNotices_data();
    void publishedNotices();
    void wholeRunsOfPublishedHolidays_data();
    void wholeRunsOfPublishedHolidays();
    void yearsWithoutData();
    void makeUpWorkdaysFallOnWeekends();
    void parseSkipsBadLines();
};

void TestHolidays::builtInTableIsWhole()
{
    const HolidayTable &t = officialHolidays();
    QVERIFY(!t.isEmpty());
    QCOMPARE(t.badLines(), 0);
    QCOMPARE(t.firstYear(), 2004);
    // A lower bound, where firstYear is exact: later years can be appended without touching this
    // test, but losing 2026 fails it.
    QVERIFY2(t.lastYear() >= 2026, qPrintable(QString::number(t.lastYear())));
}

void TestHolidays::publishedNotices_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<DayMark::Kind>("kind");
    QTest::addColumn<QString>("holiday");

    // 2020: the Spring Festival was extended to 2 February (国办发明电〔2020〕1号).
    QTest::newRow("2020 eve") << QDate(2020, 1, 24) << DayMark::DayOff << "春节";
    QTest::newRow("2020 extension") << QDate(2020, 2, 2) << DayMark::DayOff << "春节";
    QTest::newRow("2020 after the extension") << QDate(2020, 2, 3) << DayMark::None << "";
    QTest::newRow("2020 make-up Sunday") << QDate(2020, 1, 19) << DayMark::Workday << "春节";
    // The 1 February make-up workday of the first notice was cancelled by the extension.
    QTest::newRow("2020 cancelled make-up") << QDate(2020, 2, 1) << DayMark::DayOff << "春节";
    // 2024: 10-17 February off, Sundays 4 and 18 February worked.
    QTest::newRow("2024 4 Feb") << QDate(2024, 2, 4) << DayMark::Workday << "春节";
    QTest::newRow("2024 18 Feb") << QDate(2024, 2, 18) << DayMark::Workday << "春节";
    QTest::newRow("2024 first day off") << QDate(2024, 2, 10) << DayMark::DayOff << "春节";
    // A Saturday that no notice mentions carries no mark, so DayOff means a published holiday and
    // not just any free weekend day.
    QTest::newRow("2024 ordinary Saturday") << QDate(2024, 2, 24) << DayMark::None << "";
    // 2025: the first eight-day Spring Festival, 28 January to 4 February.
    QTest::newRow("2025 first day") << QDate(2025, 1, 28) << DayMark::DayOff << "春节";
    QTest::newRow("2025 last day") << QDate(2025, 2, 4) << DayMark::DayOff << "春节";
    QTest::newRow("2025 the day before") << QDate(2025, 1, 27) << DayMark::None << "";
    QTest::newRow("2025 the day after") << QDate(2025, 2, 5) << DayMark::None << "";
    QTest::newRow("2025 make-up 26 Jan") << QDate(2025, 1, 26) << DayMark::Workday << "春节";
    QTest::newRow("2025 make-up 8 Feb") << QDate(2025, 2, 8) << DayMark::Workday << "春节";
    QTest::newRow("2025 New Year, no exchange") << QDate(2025, 1, 1) << DayMark::DayOff << "元旦";
    QTest::newRow("2025 National Day, eight days") << QDate(2025, 10, 8) << DayMark::DayOff << "国庆节";
    QTest::newRow("ordinary weekday") << QDate(2025, 3, 12) << DayMark::None << "";
    QTest::newRow("first year") << QDate(2004, 1, 1) << DayMark::DayOff << "元旦";
}

void TestHolidays::publishedNotices()
{
    QFETCH(QDate, date);
    QFETCH(DayMark::Kind, kind);
    QFETCH(QString, holiday);
    const DayMark m = officialDayMark(date);
    QCOMPARE(m.kind, kind);
    QCOMPARE(m.holiday, holiday);
    // The text depends on the kind alone. QString() compares equal to an empty string, so None
    // passes whether the result is null or "".
    QCOMPARE(dayMarkText(m.kind), kind == DayMark::DayOff    ? QStringLiteral("休")
                                  : kind == DayMark::Workday ? QStringLiteral("班")
                                                             : QString());
}

void TestHolidays::wholeRunsOfPublishedHolidays_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("holiday");

    QTest::newRow("2020 Spring Festival") << QDate(2020, 1, 24) << QDate(2020, 2, 2) << "春节";
    QTest::newRow("2024 Spring Festival") << QDate(2024, 2, 10) << QDate(2024, 2, 17) << "春节";
    QTest::newRow("2025 Spring Festival") << QDate(2025, 1, 28) << QDate(2025, 2, 4) << "春节";
}

void TestHolidays::wholeRunsOfPublishedHolidays()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, holiday);
    // Every day of the run is off, and the run ends exactly there.
    for (QDate d = first; d <= last; d = d.addDays(1))
        QVERIFY2(officialDayMark(d) == (DayMark{DayMark::DayOff, holiday}), qPrintable(d.toString(Qt::ISODate)));
    // The neighbours are tested against DayOff and not for None, because a make-up workday may
    // touch the run: 18 February 2024 is a 班 right after the run that ends on the 17th.
    QVERIFY(officialDayMark(first.addDays(-1)).kind != DayMark::DayOff);
    QVERIFY(officialDayMark(last.addDays(1)).kind != DayMark::DayOff);
}

void TestHolidays::yearsWithoutData()
{
    const HolidayTable &t = officialHolidays();
    // The two middle years follow the data and probe its edges; with a table from 2004 to 2026 the
    // loop visits 1999, 2003, 2027 and 2047.
    for (int year : {1999, t.firstYear() - 1, t.lastYear() + 1, 2047}) {
        // 1 January and 1 October are days off in every year that has a notice.
        QCOMPARE(officialDayMark(QDate(year, 1, 1)).kind, DayMark::None);
        QCOMPARE(officialDayMark(QDate(year, 10, 1)).kind, DayMark::None);
    }
    // A default-constructed QDate is invalid and must give no mark either.
    QCOMPARE(officialDayMark(QDate()).kind, DayMark::None);
}

void TestHolidays::makeUpWorkdaysFallOnWeekends()
{
    // A 班 on a weekday would be a shifted column in the data; every year has some.
    const HolidayTable &t = officialHolidays();
    for (int year = t.firstYear(); year <= t.lastYear(); ++year) {
        int workdays = 0, daysOff = 0;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const DayMark m = officialDayMark(d);
            if (m.kind == DayMark::Workday) {
                // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday.
                QVERIFY2(d.dayOfWeek() >= 6, qPrintable(d.toString(Qt::ISODate)));
                ++workdays;
            } else if (m.kind == DayMark::DayOff) {
                ++daysOff;
            }
        }
        // These floors catch a year entered only in part. Since lastYear takes in a year as soon
        // as it has data, a new year must be added with its whole notice.
        QVERIFY2(daysOff >= 11, qPrintable(QString::number(year)));
        QVERIFY2(workdays >= 1, qPrintable(QString::number(year)));
    }
}

void TestHolidays::parseSkipsBadLines()
{
    // Three rows are good: the two of January 2030 and the last one. The first ends in \r\n, and
    // its name must still compare equal to 元旦 without the carriage return.
    const QByteArray text = "# comment\n"
                            "\n"
                            "2030-01-01\t2030-01-03\t休\t元旦\r\n"
                            "2030-01-05\t2030-01-05\t班\t元旦\n"
                            "2030-02-01\t2030-01-30\t休\t春节\n" // ends before it starts
                            "2030-02-01\t2030-02-02\t假\t春节\n" // unknown kind
                            "2030-02-30\t2030-03-01\t休\t春节\n" // no such day
                            "2030-03-01\t2030-03-02\t休\n"       // no name
                            "2030-04-01\t2030-06-01\t休\t清明\n" // far too long
                            "2031-05-01 2031-05-05 休 劳动节\n"  // not tab-separated
                            "2031-10-01\t2031-10-01\t休\t国庆节\n";
    const HolidayTable t = HolidayTable::parse(text);
    // One for each row with a trailing remark; the # line and the blank line are skipped without
    // being counted.
    QCOMPARE(t.badLines(), 6);
    QCOMPARE(t.firstYear(), 2030);
    // Only the last row supplies 2031, as the other row of that year is rejected. Reading must
    // therefore go on after bad lines.
    QCOMPARE(t.lastYear(), 2031);
    QCOMPARE(t.markOf(QDate(2030, 1, 1)), (DayMark{DayMark::DayOff, QStringLiteral("元旦")}));
    QCOMPARE(t.markOf(QDate(2030, 1, 3)), (DayMark{DayMark::DayOff, QStringLiteral("元旦")}));
    // The end date is inclusive, so the 3rd is off, and the 4th lies between the two January rows.
    QCOMPARE(t.markOf(QDate(2030, 1, 4)).kind, DayMark::None);
    QCOMPARE(t.markOf(QDate(2030, 1, 5)), (DayMark{DayMark::Workday, QStringLiteral("元旦")}));
    QCOMPARE(t.markOf(QDate(2030, 2, 1)).kind, DayMark::None);
    // This day lies inside the overlong row from 1 April to 1 June: such a row is dropped whole,
    // not cut to a permitted length.
    QCOMPARE(t.markOf(QDate(2030, 5, 1)).kind, DayMark::None);
    QCOMPARE(t.markOf(QDate(2031, 10, 1)), (DayMark{DayMark::DayOff, QStringLiteral("国庆节")}));
    QVERIFY(HolidayTable::parse("").isEmpty());
}

// No application object is created, as these tests need no event loop. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestHolidays)
#include "tst_calendar_holidays.moc"
