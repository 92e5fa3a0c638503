/*
 * Checks number parsing, blank trimming, GBK conversion and date arithmetic against fixed inputs
 * and results. The table-driven tests take their rows from the _data function of the same name,
 * and the others hold their values inline. Several conversions are run in both directions, because
 * text must come back as the same bytes.
 */
#include "core/textutil.h"
#include "core/timeutil.h"

#include <QtTest>

using namespace hv;

class TextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both columns come from the longest number at the start of the text after leading blanks, and
    // no number gives 0. The integer column drops the fraction toward zero and clamps to the range
    // of int.
    void toNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("integer");
        QTest::newRow("plain") << "150" << 150.0 << 150;
        QTest::newRow("leading number only") << "12abc" << 12.0 << 12;
        QTest::newRow("no number") << "abc" << 0.0 << 0;
        QTest::newRow("empty") << "" << 0.0 << 0;
        // U+3000 counts as a leading blank for numbers, although trimBlanks keeps it as text.
        QTest::newRow("blanks before") << QStringLiteral(" \t\u300042") << 42.0 << 42;
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << 123.0 << 123;
        QTest::newRow("mixed widths") << QStringLiteral("4０0") << 400.0 << 400;
        QTest::newRow("fraction truncates") << "3.9" << 3.9 << 3;
        // Truncation gives -3 here, where rounding down would give -4.
        QTest::newRow("negative truncates toward zero") << "-3.9" << -3.9 << -3;
        QTest::newRow("plus sign") << "+7" << 7.0 << 7;
        QTest::newRow("sign alone") << "-" << 0.0 << 0;
        QTest::newRow("point alone") << "." << 0.0 << 0;
        QTest::newRow("fraction without integer part") << ".5" << 0.5 << 0;
        QTest::newRow("second point ends the number") << "1.2.3" << 1.2 << 1;
        QTest::newRow("chinese numerals are not digits") << QStringLiteral("五") << 0.0 << 0;
        QTest::newRow("huge clamps") << "99999999999999999999" << 1e20 << std::numeric_limits<int>::max();
        QTest::newRow("huge negative clamps") << "-99999999999999999999" << -1e20 << std::numeric_limits<int>::min();
    }
    void toNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, integer);
        // The hv:: prefix is needed because the test method of the same name hides the function
        // inside this class.
        QCOMPARE(hv::toNumber(text), number);
        QCOMPARE(toInt(text), integer);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Eight digits must come out in full. Qt's default of six significant digits would turn
        // this into an exponent form.
        QTest::newRow("whole") << 16777215.0 << "16777215";
        QTest::newRow("negative whole") << -5.0 << "-5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("fraction") << 1.5 << "1.5";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(hv::numberText(value), text);
    }

    void trimAndBytes()
    {
        QCOMPARE(trimBlanks(QStringLiteral(" \t广州 \t")), QStringLiteral("广州"));
        // The full-width blank is text, an indent a user typed.
        QCOMPARE(trimBlanks(QStringLiteral(" \u3000\u3000广州\u3000 ")), QStringLiteral("\u3000\u3000广州\u3000"));
        QCOMPARE(trimBlanks(QStringLiteral("  ")), QString());
        QCOMPARE(gbkLength(QStringLiteral("初一")), 4);
        // ASCII takes one byte and a Chinese character two, so this is 1 + 2 + 1 = 4.
        QCOMPARE(gbkLength(QStringLiteral("a初1")), 4);
        QCOMPARE(fromGbk(toGbk(QStringLiteral("设置=开"))), QStringLiteral("设置=开"));
        // A cut never splits a two-byte character.
        QCOMPARE(leftGbkBytes(QStringLiteral("a初一"), 2), QStringLiteral("a"));
        QCOMPARE(leftGbkBytes(QStringLiteral("a初一"), 3), QStringLiteral("a初"));
        // Digits are replaced one by one, with no words for thousands or tens.
        QCOMPARE(chineseNumerals(2020), QStringLiteral("二零二零"));
        QCOMPARE(chineseNumerals(0), QStringLiteral("零"));
    }

    void gbkBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // False marks bytes that decode to the text but are not what encoding that text gives
        // back.
        QTest::addColumn<bool>("bothWays");
        QTest::newRow("euro is 0x80") << QByteArray("\x80") << QStringLiteral("€") << true;
        QTest::newRow("euro among text") << (toGbk(QStringLiteral("价格")) + "\x80" + "5") << QStringLiteral("价格€5")
                                         << true;
        QTest::newRow("full-width blank") << QByteArray("\xA1\xA1") << QStringLiteral("\u3000") << true;
        // This four-byte form is the character U+0080, which must stay distinct from the single
        // byte 0x80 that means the euro sign.
        QTest::newRow("four-byte character") << QByteArray("\x81\x30\x81\x30") << QStringLiteral("\u0080") << true;
        // Decoding accepts this form, but encoding writes the euro as 0x80, so the row runs one
        // way only.
        QTest::newRow("GB18030's own euro reads as euro") << QByteArray("\xA2\xE3") << QStringLiteral("€") << false;
        // The literal is split because a b directly after \xFF would be read as another hex digit.
        QTest::newRow("invalid byte") << QByteArray("a\xFF"
                                                    "b")
                                      << QStringLiteral("a\uFFFDb") << false;
        QTest::newRow("lead byte at the end") << QByteArray("a\x81") << QStringLiteral("a\uFFFD") << false;
        // 0x7F cannot follow a lead byte. The lead byte alone becomes U+FFFD, 0x7F is kept, and
        // the 0x80 after it is again a euro.
        QTest::newRow("euro after an invalid lead byte")
            << QByteArray("\x81\x7F\x80") << QStringLiteral("\uFFFD\x7F€") << false;
    }
    void gbkBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, bothWays);
        QCOMPARE(fromGbk(bytes), text);
        if (bothWays) {
            QCOMPARE(toGbk(text), bytes);
            QCOMPARE(gbkLength(text), bytes.size());
        }
    }

    void euroByteInsideACharacter()
    {
        // 0x80 as the second byte of a two-byte character is not a euro sign.
        const QString c = fromGbk(QByteArray("\x81\x80"));
        QCOMPARE(c.size(), 1);
        QVERIFY(c != QStringLiteral("€") && c != QStringLiteral("\uFFFD"));
        QCOMPARE(toGbk(c), QByteArray("\x81\x80"));
    }

    // Weekdays count from Sunday as 1 to Saturday as 7, whereas QDate::dayOfWeek counts from
    // Monday as 1 and gives Sunday 7.
    void dateTimeParts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weekday");
        QTest::newRow("sunday") << QDate(2020, 4, 5) << 1;
        QTest::newRow("monday") << QDate(2020, 4, 6) << 2;
        QTest::newRow("saturday") << QDate(2020, 4, 11) << 7;
    }
    void dateTimeParts()
    {
        QFETCH(QDate, date);
        QFETCH(int, weekday);
        const DateTimeParts p = partsOf(QDateTime(date, QTime(9, 5, 3, 250)));
        QCOMPARE(p.weekday, weekday);
        QCOMPARE(p.year, date.year());
        QCOMPARE(p.hour, 9);
        QCOMPARE(p.second, 3);
        QCOMPARE(p.millisecond, 250);
    }

    void minutesAndSeconds()
    {
        const QDateTime t(QDate(2020, 12, 31), QTime(23, 58, 30));
        // 23:58:30 plus five minutes passes midnight, so day, month and year all have to carry.
        QCOMPARE(addMinutes(t, 5), QDateTime(QDate(2021, 1, 1), QTime(0, 3, 30)));
        QCOMPARE(addMinutes(t, -60), QDateTime(QDate(2020, 12, 31), QTime(22, 58, 30)));
        QCOMPARE(secondsBetween(t, addMinutes(t, 10)), 600);
        // The result is signed: it is negative when the second time is the earlier one.
        QCOMPARE(secondsBetween(addMinutes(t, 10), t), -600);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_core_text.moc"
