/*
 * Checks both directions between a moment and its stored text: dateTimeText writes the shortened
 * form and momentOfText reads it back. One table pairs moments with their exact text and tests the
 * round trip; the other lists near misses that must give an invalid QDateTime. QtTest runs each
 * test once for every row of the _data method that shares its name.
 */
#include "alarm/datetimetext.h"

#include <QTest>

using namespace hv;

class DateTimeTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void form_data();
    void form();
    void spellingsThatNameNoMoment_data();
    void spellingsThatNameNoMoment();
};

void DateTimeTextTest::form_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    const QDate d(2020, 4, 6);
    QTest::newRow("all parts") << QDateTime(d, QTime(7, 30, 5)) << u"2020年4月6日7时30分5秒"_qs;
    QTest::newRow("second 0") << QDateTime(d, QTime(7, 30, 0)) << u"2020年4月6日7时30分"_qs;
    QTest::newRow("minute and second 0") << QDateTime(d, QTime(7, 0, 0)) << u"2020年4月6日7时"_qs;
    QTest::newRow("midnight") << QDateTime(d, QTime(0, 0, 0)) << u"2020年4月6日"_qs;
    // Only trailing zeros shorten the text; a zero inside stays written out.
    QTest::newRow("minute 0, second not") << QDateTime(d, QTime(7, 0, 9)) << u"2020年4月6日7时0分9秒"_qs;
    QTest::newRow("hour 0, minute not") << QDateTime(d, QTime(0, 5, 0)) << u"2020年4月6日0时5分"_qs;
    QTest::newRow("hour 0, second not") << QDateTime(d, QTime(0, 0, 1)) << u"2020年4月6日0时0分1秒"_qs;
    QTest::newRow("two-digit fields") << QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59))
                                      << u"2021年12月31日23时59分59秒"_qs;
    // The seconds are 0, so they are dropped even though 999 milliseconds remain.
    QTest::newRow("milliseconds ignored") << QDateTime(d, QTime(12, 5, 0, 999)) << u"2020年4月6日12时5分"_qs;
}

// The text carries no milliseconds, so the expected moment has them taken off: 12:05:00.999 must
// come back as 12:05:00.000.
void DateTimeTextTest::form()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(dateTimeText(moment), text);
    // The stored text leads back to the same second.
    QCOMPARE(momentOfText(text), moment.addMSecs(-moment.time().msec()));
}

// These rows hold the reader to the writer's own spelling: 7时30分 is read, 07时30分 is not.
void DateTimeTextTest::spellingsThatNameNoMoment_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("hour with leading zero") << u"2020年4月6日07时30分"_qs;
    QTest::newRow("month with leading zero") << u"2020年04月6日7时30分"_qs;
    QTest::newRow("zero second written out") << u"2020年4月6日7时30分0秒"_qs;
    QTest::newRow("zero minute written out") << u"2020年4月6日7时0分"_qs;
    QTest::newRow("midnight hour written out") << u"2020年4月6日0时"_qs;
    QTest::newRow("missing 日") << u"2020年4月67时30分"_qs;
    QTest::newRow("full-width digits") << u"２０２０年４月６日７时３０分"_qs;
    QTest::newRow("trailing blank") << u"2020年4月6日7时30分 "_qs;
    QTest::newRow("time without date") << u"7时30分"_qs;
    // The spelling is right, but 2021 is not a leap year, so the date does not exist.
    QTest::newRow("no such day") << u"2021年2月29日7时"_qs;
    QTest::newRow("hour 24") << u"2020年4月6日24时"_qs;
    QTest::newRow("minute 60") << u"2020年4月6日7时60分"_qs;
    // With seconds present a zero minute has to be written, as in 7时0分5秒.
    QTest::newRow("seconds without minutes") << u"2020年4月6日7时5秒"_qs;
    QTest::newRow("other numbering") << u"2020-4-6 7:30"_qs;
}

void DateTimeTextTest::spellingsThatNameNoMoment()
{
    QFETCH(QString, text);
    QVERIFY(!momentOfText(text).isValid());
}

QTEST_GUILESS_MAIN(DateTimeTextTest)
#include "tst_alarm_datetimetext.moc"
