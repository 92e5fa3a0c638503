/*
 * Checks which festival text a date yields, and that the table behind it is well formed. The data
 * rows pair dates with expected texts and go through both forms of festivalOf(), one taking a
 * QDate and one taking year, month and day. The first character of a text is its category digit,
 * so the expected strings test category and name together. A separate test walks the raw table and
 * checks each digit and length.
 */
#include "calendar/festival.h"

#include <QTest>

using namespace hv;

class TestFestival : public QObject {
    Q_OBJECT
private slots:
    void festival_data();
    void festival();
    void categoryDigits();
};

void TestFestival::festival_data()
{
    QTest::addColumn<QDate>("date");
    // An empty text stands for no festival. The plain literals in the rows are stored as QString
    // by Qt Test, read as UTF-8.
    QTest::addColumn<QString>("text");

    // Each row of the table on a day no earlier row claims; lunar days from the shared data.
    QTest::newRow("元旦") << QDate(2021, 1, 1) << "1元旦";
    QTest::newRow("劳动节") << QDate(2021, 5, 1) << "2劳动节";
    QTest::newRow("国庆节") << QDate(2021, 10, 1) << "2国庆节";
    QTest::newRow("春节 day 1 [shared data]") << QDate(2020, 1, 25) << "1春节";
    QTest::newRow("春节 day 3 [shared data]") << QDate(2020, 1, 27) << "1春节";
    // The spring festival covers lunar days 1 to 3 only, so the fourth has to come back empty.
    QTest::newRow("lunar 1-4 is no festival [shared data]") << QDate(2020, 1, 28) << "";
    QTest::newRow("龙头节 [shared data]") << QDate(2020, 2, 24) << "1龙头节";
    QTest::newRow("情人节") << QDate(2020, 2, 14) << "2情人节";
    QTest::newRow("学雷锋日") << QDate(2020, 3, 5) << "2学雷锋日";
    QTest::newRow("妇女节") << QDate(2020, 3, 8) << "2妇女节";
    QTest::newRow("植树节") << QDate(2020, 3, 12) << "2植树节";
    QTest::newRow("消费者权益") << QDate(2020, 3, 15) << "2消费者权益";
    QTest::newRow("愚人节") << QDate(2020, 4, 1) << "2愚人节";
    QTest::newRow("复活节 on its fixed day") << QDate(2020, 4, 12) << "2复活节";
    QTest::newRow("地球日") << QDate(2020, 4, 22) << "2地球日";
    QTest::newRow("青年节") << QDate(2020, 5, 4) << "2青年节";
    QTest::newRow("母亲节 10 May") << QDate(2020, 5, 10) << "2母亲节";
    QTest::newRow("护士节") << QDate(2020, 5, 12) << "2护士节";
    QTest::newRow("旅游日") << QDate(2020, 5, 19) << "2旅游日";
    QTest::newRow("母亲节 20 May") << QDate(2020, 5, 20) << "2母亲节";
    QTest::newRow("儿童节") << QDate(2020, 6, 1) << "2儿童节";
    QTest::newRow("环境保护日") << QDate(2020, 6, 5) << "2环境保护日";
    QTest::newRow("爱眼日") << QDate(2020, 6, 6) << "2爱眼日";
    // Uses 2021 because 25 June 2020 is also the dragon boat festival; that clash has its own row
    // under precedence.
    QTest::newRow("土地日") << QDate(2021, 6, 25) << "2土地日";
    QTest::newRow("禁毒日 on 26 June") << QDate(2021, 6, 26) << "2禁毒日";
    QTest::newRow("父亲节 on its fixed day") << QDate(2020, 6, 30) << "2父亲节";
    QTest::newRow("建党节") << QDate(2020, 7, 1) << "2建党节";
    QTest::newRow("抗战纪念日") << QDate(2020, 7, 7) << "2抗战纪念日";
    QTest::newRow("建军节") << QDate(2020, 8, 1) << "2建军节";
    QTest::newRow("抗战胜利") << QDate(2020, 8, 15) << "2抗战胜利";
    QTest::newRow("扫盲日") << QDate(2020, 9, 8) << "2扫盲日";
    QTest::newRow("9 September") << QDate(2020, 9, 9) << "2毛泽东逝世";
    QTest::newRow("教师节") << QDate(2020, 9, 10) << "2教师节";
    QTest::newRow("28 September") << QDate(2020, 9, 28) << "2孔子诞辰";
    QTest::newRow("联合国日") << QDate(2020, 10, 24) << "2联合国日";
    QTest::newRow("12 November") << QDate(2020, 11, 12) << "2孙中山诞辰";
    QTest::newRow("感恩节 on its fixed day") << QDate(2020, 11, 24) << "2感恩节";
    QTest::newRow("平安夜") << QDate(2020, 12, 24) << "2平安夜";
    QTest::newRow("圣诞节") << QDate(2020, 12, 25) << "2圣诞节";
    QTest::newRow("26 December") << QDate(2020, 12, 26) << "2毛泽东诞辰";
    QTest::newRow("元宵节 [shared data]") << QDate(2020, 2, 8) << "3元宵节";
    QTest::newRow("端午节 [shared data]") << QDate(2021, 6, 14) << "3端午节";
    QTest::newRow("七夕节 [shared data]") << QDate(2020, 8, 25) << "3七夕节";
    QTest::newRow("中元节 [shared data]") << QDate(2020, 9, 2) << "3中元节";
    QTest::newRow("中秋节 [shared data]") << QDate(2021, 9, 21) << "3中秋节";
    QTest::newRow("重阳节 [shared data]") << QDate(2020, 10, 25) << "3重阳节";
    // The twelfth lunar month of 2020 runs into the next Gregorian year, hence the 2021 dates here
    // and in the row below.
    QTest::newRow("腊八节 [shared data]") << QDate(2021, 1, 20) << "3腊八节";
    QTest::newRow("小年 [shared data]") << QDate(2021, 2, 5) << "3小年";

    // Precedence: the first row in table order wins.
    QTest::newRow("1 October over 中秋 1944 [HKO]") << QDate(1944, 10, 1) << "2国庆节";
    QTest::newRow("1 January over 腊八 1917 [HKO]") << QDate(1917, 1, 1) << "1元旦";
    QTest::newRow("春节 day 1 over 14 February 1915 [HKO]") << QDate(1915, 2, 14) << "1春节";
    QTest::newRow("春节 day 2 over 14 February 1907 [HKO]") << QDate(1907, 2, 14) << "1春节";
    QTest::newRow("14 February over 元宵 1938 [HKO]") << QDate(1938, 2, 14) << "2情人节";
    QTest::newRow("龙头节 over 5 March 1916 [HKO]") << QDate(1916, 3, 5) << "1龙头节";
    QTest::newRow("25 June over 端午 2020 [HKO]") << QDate(2020, 6, 25) << "2土地日";
    QTest::newRow("七夕 in 2006's month 7 [HKO]") << QDate(2006, 7, 31) << "3七夕节";
    // Lunar rows match month number and day without regard to the leap flag, so in 2006 the
    // festival falls on both 31 July and 30 August.
    QTest::newRow("七夕 in 2006's leap month 7 [HKO]") << QDate(2006, 8, 30) << "3七夕节";
    QTest::newRow("中元 in 2006's leap month 7 [HKO]") << QDate(2006, 9, 7) << "3中元节";

    // Years play no part for Gregorian rows; lunar rows need a convertible day.
    QTest::newRow("1 January before the lunar range") << QDate(1901, 1, 1) << "1元旦";
    QTest::newRow("1 January after the lunar range") << QDate(2049, 1, 1) << "1元旦";
    // This day would be lunar 1-1, but it cannot be converted, so no lunar row may match. 1
    // January 2049 still works because its row needs no conversion.
    QTest::newRow("lunar new year 2049, beyond the range") << QDate(2049, 2, 2) << "";
    QTest::newRow("no row") << QDate(2020, 3, 21) << "";
    QTest::newRow("invalid date") << QDate(2020, 2, 30) << "";
}

void TestFestival::festival()
{
    QFETCH(QDate, date);
    QTEST(festivalOf(date), "text");
    // For the invalid date QDate returns 0 for year, month and day, so this call also checks that
    // 0, 0, 0 gives an empty text.
    QTEST(festivalOf(date.year(), date.month(), date.day()), "text");
}

void TestFestival::categoryDigits()
{
    int count = 0;
    const FestivalRow *rows = festivalRows(count);
    // Adding or removing a table row means changing this number, and a new row should get its own
    // line in festival_data().
    QCOMPARE(count, 46);
    for (int i = 0; i < count; ++i) {
        // No length is passed, so each text in the table must end with a zero character.
        const QString text = QString::fromUtf16(rows[i].text);
        const bool first = text == u"1元旦" || text == u"1春节" || text == u"1龙头节";
        // The three texts with digit 1 are tested first because they cut across the other rule:
        // two are lunar and one is Gregorian. The remaining lunar rows carry 3 and the remaining
        // Gregorian ones 2.
        const QChar digit = first ? u'1' : rows[i].lunar ? u'3' : u'2';
        // The minimum of 3 means the digit plus a name of at least two characters, as in "1元旦".
        // The size is checked first, so text[0] is never read from an empty string.
        QVERIFY2(text.size() >= 3 && text[0] == digit, qPrintable(text));
        // Wider texts would spill out of a calendar cell.
        QVERIFY2(text.size() <= 6, qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestFestival)
#include "tst_calendar_festival.moc"
