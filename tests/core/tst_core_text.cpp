/*
 * Checks the text and time helpers, above all the GBK conversion, whose results are compared with
 * Qt's GB18030 converter over whole ranges of bytes and characters. The two agree except where the
 * euro is written as the single byte 0x80 and where a lone surrogate ends a text; separate tests
 * pin those cases. The range tests build their sequences and hand them to a helper that returns
 * the first difference as text, so an empty string means success. The remaining tests cover number
 * parsing, trimming, cutting to a byte count, and date arithmetic.
 */
#include "core/textutil.h"
#include "core/timeutil.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace hv;

namespace {

QString hex(QByteArrayView b)
{
    return QString::fromLatin1(b.toByteArray().toHex(' '));
}

QString codePoints(const QString &s)
{
    QStringList out;
    for (char32_t u : s.toUcs4())
        out << QString::number(u, 16);
    return out.join(u' ');
}

// The casts are needed because values from 0x80 up don't fit a signed char, and the explicit size
// keeps all four bytes whatever their values.
QByteArray fourBytes(int b1, int b2, int b3, int b4)
{
    const char b[4] = {char(b1), char(b2), char(b3), char(b4)};
    return QByteArray(b, 4);
}

// One character of a text: a surrogate pair, or any other UTF-16 unit.
qsizetype characterAt(const QString &s, qsizetype i)
{
    // The bounds test comes before s[i + 1] is read, so a high surrogate at the end counts as one
    // unit. In D800 D800 DC00 the first unit stands alone and the next two are a pair.
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

class TextTest : public QObject {
    Q_OBJECT
    // Qt's converter (ICU) as it reads and writes each sequence on its own.
    QStringDecoder m_icuDecoder{"GB18030", QStringConverter::Flag::Stateless};
    // Without Stateless, a high surrogate ending one text would be held back and joined to the
    // next call's text, just as the decoder would keep a lead byte. One object can thus serve all
    // comparisons, whatever their order.
    QStringEncoder m_icuEncoder{"GB18030", QStringConverter::Flag::Stateless};

    // The first sequence that reads differently, or an empty text.
    QString firstDecodeDifference(const QList<QByteArray> &sequences)
    {
        for (const QByteArray &b : sequences) {
            const QString ours = fromGbk(b), icu = m_icuDecoder.decode(b);
            if (ours != icu)
                return hex(b) + QStringLiteral(": ") + codePoints(ours) + QStringLiteral(" but ICU ") + codePoints(icu);
        }
        return {};
    }
    // Tries each step-th character from "from" to "to", both included, and returns the first that
    // fails one of three checks: same bytes as ICU, the same text when read back, and a single
    // sequence by gbkCharBytes. Surrogates are skipped, being no characters on their own;
    // loneSurrogatesAreWrittenAsSubstitutes covers them.
    QString firstEncodeDifference(char32_t from, char32_t to, char32_t step = 1)
    {
        for (char32_t u = from; u <= to; u += step) {
            if ((u >= 0xD800 && u <= 0xDFFF) || u == 0x20AC) // the euro is 0x80 here, on purpose
                continue;
            // Not QString::fromUcs4, which drops U+FEFF as a byte-order mark.
            const QString text = QStringView(QChar::fromUcs4(u)).toString();
            const QByteArray ours = toGbk(text), icu = m_icuEncoder.encode(text);
            if (ours != icu)
                return QString::number(u, 16) + QStringLiteral(": ") + hex(ours) + QStringLiteral(" but ICU ") +
                       hex(icu);
            if (fromGbk(ours) != text)
                return QString::number(u, 16) + QStringLiteral(" does not read back from ") + hex(ours);
            // leftGbkBytes counts characters by the sequences toGbk writes.
            if (gbkCharBytes(ours.constData(), ours.size()) != ours.size())
                return QString::number(u, 16) + QStringLiteral(" is not one sequence: ") + hex(ours);
        }
        return {};
    }

private Q_SLOTS:
    // Qt Test runs this first and drops the remaining tests if it fails, so none of them compares
    // with a missing converter.
    void initTestCase() { QVERIFY2(m_icuDecoder.isValid(), "this Qt has no GB18030 converter"); }

    void toNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("integer");
        QTest::newRow("plain") << "150" << 150.0 << 150;
        QTest::newRow("leading number only") << "12abc" << 12.0 << 12;
        QTest::newRow("no number") << "abc" << 0.0 << 0;
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("blanks before") << QStringLiteral(" \t\u300042") << 42.0 << 42;
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << 123.0 << 123;
        QTest::newRow("mixed widths") << QStringLiteral("4０0") << 400.0 << 400;
        QTest::newRow("fraction truncates") << "3.9" << 3.9 << 3;
        QTest::newRow("negative truncates toward zero") << "-3.9" << -3.9 << -3;
        QTest::newRow("plus sign") << "+7" << 7.0 << 7;
        QTest::newRow("sign alone") << "-" << 0.0 << 0;
        QTest::newRow("point alone") << "." << 0.0 << 0;
        QTest::newRow("fraction without integer part") << ".5" << 0.5 << 0;
        QTest::newRow("second point ends the number") << "1.2.3" << 1.2 << 1;
        QTest::newRow("chinese numerals are not digits") << QStringLiteral("五") << 0.0 << 0;
        // The nearest double to twenty nines is 1e20. It is far beyond int, so the integer must
        // stop at the limit instead of overflowing in the conversion.
        QTest::newRow("huge clamps") << "99999999999999999999" << 1e20 << std::numeric_limits<int>::max();
        QTest::newRow("huge negative clamps") << "-99999999999999999999" << -1e20 << std::numeric_limits<int>::min();
    }
    void toNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, integer);
        // The slot has the same name and would hide the function, hence the hv:: in front.
        QCOMPARE(hv::toNumber(text), number);
        QCOMPARE(toInt(text), integer);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Needs all eight digits: QString::number with its default six would give 1.67772e+07.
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
        // Only spaces and tabs are trimmed, so a text of nothing else becomes empty. toNumber
        // differs: it also skips a full-width blank in front.
        QCOMPARE(trimBlanks(QStringLiteral("  ")), QString());
        QCOMPARE(gbkLength(QStringLiteral("初一")), 4);
        // One byte for each ASCII character and two for 初: 1 + 2 + 1 = 4.
        QCOMPARE(gbkLength(QStringLiteral("a初1")), 4);
        QCOMPARE(fromGbk(toGbk(QStringLiteral("设置=开"))), QStringLiteral("设置=开"));
        // A cut never splits a two-byte character.
        QCOMPARE(leftGbkBytes(QStringLiteral("a初一"), 2), QStringLiteral("a"));
        QCOMPARE(leftGbkBytes(QStringLiteral("a初一"), 3), QStringLiteral("a初"));
        // Digit by digit, as a year is read aloud, not as a quantity with thousands and tens.
        QCOMPARE(chineseNumerals(2020), QStringLiteral("二零二零"));
        QCOMPARE(chineseNumerals(0), QStringLiteral("零"));
    }

    // bothWays is false where toGbk can't give the same bytes back: A2 E3 reads as the euro, which
    // is written as 80, and a U+FFFD no longer tells which byte it replaced.
    void gbkBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bothWays");
        QTest::newRow("euro is 0x80") << QByteArray("\x80") << QStringLiteral("€") << true;
        QTest::newRow("euro among text") << (toGbk(QStringLiteral("价格")) + "\x80" + "5") << QStringLiteral("价格€5")
                                         << true;
        QTest::newRow("full-width blank") << QByteArray("\xA1\xA1") << QStringLiteral("\u3000") << true;
        QTest::newRow("four-byte character") << QByteArray("\x81\x30\x81\x30") << QStringLiteral("\u0080") << true;
        QTest::newRow("GB18030's own euro reads as euro") << QByteArray("\xA2\xE3") << QStringLiteral("€") << false;
        // Two literals, because b is a hex digit and "\xFFb" would be read as one escape.
        QTest::newRow("invalid byte") << QByteArray("a\xFF"
                                                    "b")
                                      << QStringLiteral("a\uFFFDb") << false;
        QTest::newRow("lead byte at the end") << QByteArray("a\x81") << QStringLiteral("a\uFFFD") << false;
        // 7F can't be a second byte, so 81 alone becomes U+FFFD; 7F is then read as itself, and 80
        // starts afresh as the euro.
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

    // Second bytes run from 0x40 to 0xFE without 0x7F, 190 of them, and there are 126 lead bytes:
    // 126 * 190 = 23940. The count guards against a loop that covers less than it should.
    void everyTwoByteSequenceReadsAsIcuReadsIt()
    {
        QList<QByteArray> all;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    all.append(QByteArray(1, char(lead)) + char(trail));
        QCOMPARE(all.size(), 23940);
        QCOMPARE(firstDecodeDifference(all), QString());
    }

    // The second and fourth bytes are always tried in full, 0x30 to 0x39; thirdByteStep thins out
    // the third. With step 1 a lead byte has 10 * 126 * 10 = 12600 sequences, so the four leads of
    // the first row make 50400. The larger steps keep the long ranges quick.
    void fourByteSequencesReadAsIcuReadsThem_data()
    {
        QTest::addColumn<int>("firstLead");
        QTest::addColumn<int>("lastLead");
        QTest::addColumn<int>("thirdByteStep");
        QTest::newRow("the BMP area, all of it") << 0x81 << 0x84 << 1;
        QTest::newRow("unmapped between the BMP and the planes") << 0x85 << 0x8F << 5;
        QTest::newRow("first plane lead") << 0x90 << 0x90 << 1;
        QTest::newRow("the planes") << 0x91 << 0xE2 << 7;
        QTest::newRow("last plane lead, past U+10FFFF") << 0xE3 << 0xE3 << 1;
        QTest::newRow("unmapped after the planes") << 0xE4 << 0xFE << 5;
    }
    void fourByteSequencesReadAsIcuReadsThem()
    {
        QFETCH(int, firstLead);
        QFETCH(int, lastLead);
        QFETCH(int, thirdByteStep);
        QList<int> thirdBytes;
        // Stops short of 0xFE, which is added afterwards, so the last value is tried once whatever
        // the step. With step 5 the loop ends at 0xF9 and the list holds 26 values.
        for (int b3 = 0x81; b3 < 0xFE; b3 += thirdByteStep)
            thirdBytes << b3;
        thirdBytes << 0xFE;
        QList<QByteArray> seqs;
        for (int b1 = firstLead; b1 <= lastLead; ++b1)
            for (int b2 = 0x30; b2 <= 0x39; ++b2)
                for (int b3 : thirdBytes)
                    for (int b4 = 0x30; b4 <= 0x39; ++b4)
                        seqs.append(fourBytes(b1, b2, b3, b4));
        QCOMPARE(firstDecodeDifference(seqs), QString());
    }

    void charactersAreWrittenAsIcuWritesThem_data()
    {
        QTest::addColumn<uint>("from");
        QTest::addColumn<uint>("to");
        QTest::addColumn<uint>("step");
        QTest::newRow("every BMP character") << 0x80u << 0xFFFFu << 1u;
        QTest::newRow("start of the planes") << 0x10000u << 0x10400u << 1u;
        // 97 shares no factor with 10 or 126, the numbers of values the later bytes can take, so
        // the samples don't keep landing on the same byte values.
        QTest::newRow("across the planes") << 0x10400u << 0x10FFFFu << 97u;
        QTest::newRow("end of the planes") << 0x10FF00u << 0x10FFFFu << 1u;
    }
    void charactersAreWrittenAsIcuWritesThem()
    {
        QFETCH(uint, from);
        QFETCH(uint, to);
        QFETCH(uint, step);
        QCOMPARE(firstEncodeDifference(from, to, step), QString());
    }

    void textOfMixedWidthsRoundTrips()
    {
        // One, two and four bytes side by side, and a character from beyond the BMP.
        const QString text = QStringLiteral("a设置\u00801\u3000\U0001F600闹钟€") + QChar(0xE5E5);
        const QByteArray bytes = toGbk(text);
        // ICU writes the euro as A2 E3. Swapping in 80 leaves the rest of its output as the
        // yardstick.
        QCOMPARE(bytes, QByteArray(m_icuEncoder.encode(text)).replace("\xA2\xE3", "\x80"));
        QCOMPARE(fromGbk(bytes), text);
    }

    void loneSurrogatesAreWrittenAsSubstitutes()
    {
        // ICU writes 0x1A for a lone surrogate inside a text; at the very end its stateless
        // converter writes nothing, and the character would vanish without a trace.
        const QString inside = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
        QCOMPARE(toGbk(inside), QByteArray(m_icuEncoder.encode(inside)));
        QCOMPARE(toGbk(QStringLiteral("a") + QChar(0xD800)), QByteArray("a\x1A"));
        // The first D800 has no partner and becomes 1A. The second forms a pair with DC00, which
        // is U+10000, or 90 30 81 30.
        QCOMPARE(toGbk(QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00)),
                 QByteArray("\x1A") + fourBytes(0x90, 0x30, 0x81, 0x30));
    }

    // Each piece is joined to every piece, itself included, and then all are joined in one run. A
    // bare 81 would break the rule, since 81 followed by 80 is a single character, so it appears
    // only with a byte that settles it, as in 81 7F.
    void byteRulesBetweenSequences()
    {
        // Pieces whose bytes keep their meaning next to any other piece: a text reads as its
        // pieces read one by one, and is written as they are.
        const QList<QByteArray> bytes = {"a",
                                         "\x80",
                                         "\xFF",
                                         "\x81\x7F",
                                         "\x81\x80",
                                         "\xC9\xE8",
                                         "\xA2\xE3",
                                         fourBytes(0x81, 0x30, 0x81, 0x30),
                                         fourBytes(0x84, 0x31, 0xA5, 0x30),
                                         fourBytes(0x95, 0x32, 0x82, 0x36)};
        QByteArray all;
        QString allRead;
        for (const QByteArray &p : bytes) {
            all += p;
            allRead += fromGbk(p);
            for (const QByteArray &q : bytes)
                QVERIFY2(fromGbk(p + q) == fromGbk(p) + fromGbk(q), qPrintable(hex(p + q)));
        }
        QCOMPARE(fromGbk(all), allRead);

        // The high surrogate is followed by x so that it can't pair with the low one when that
        // comes next. The lone low surrogate needs no such guard, as no piece ends in a high
        // surrogate.
        const QStringList texts = {QStringLiteral("a"),          QStringLiteral("€"),
                                   QStringLiteral("设"),         QStringLiteral("\u0080"),
                                   QStringLiteral("\U0001F600"), QString(QChar(0xD800)) + u'x',
                                   QString(QChar(0xDC00))};
        QString text;
        QByteArray written;
        for (const QString &p : texts) {
            text += p;
            written += toGbk(p);
            for (const QString &q : texts)
                QVERIFY2(toGbk(p + q) == toGbk(p) + toGbk(q), qPrintable(codePoints(p + q)));
        }
        QCOMPARE(toGbk(text), written);
    }

    // The rows mix characters of one, two and four bytes with lone surrogates, which count as the
    // one byte 1A. A cut can leave such a surrogate at the very end, where toGbk must still write
    // that byte for the lengths to agree.
    void leftGbkBytesAgreesWithToGbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("abc");
        QTest::newRow("two-byte characters") << QStringLiteral("a初一");
        QTest::newRow("euro") << QStringLiteral("价€5");
        QTest::newRow("four-byte BMP character") << QStringLiteral("\u0080x设");
        QTest::newRow("beyond the BMP") << QStringLiteral("a\U0001F600b");
        QTest::newRow("lone high surrogate, then a pair") << QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00);
        QTest::newRow("lone high surrogate before text") << QString(QChar(0xD800)) + QStringLiteral("a初");
        QTest::newRow("lone low surrogates") << QString(QChar(0xDC00)) + QStringLiteral("初") + QChar(0xDC00);
        QTest::newRow("high surrogate at the end") << QStringLiteral("初") + QChar(0xD800);
        QTest::newRow("pair, then a lone low surrogate") << QStringLiteral("\U0001F600") + QChar(0xDC00) + u'a';
    }
    void leftGbkBytesAgreesWithToGbk()
    {
        QFETCH(QString, text);
        const QByteArray whole = toGbk(text);
        QCOMPARE(gbkLength(text), whole.size());
        // Starts below zero and ends one past the full length, so a negative limit, an empty
        // result and the uncut text are all tried.
        for (int max = -1; max <= whole.size() + 1; ++max) {
            const QString left = leftGbkBytes(text, max);
            const QByteArray leftBytes = toGbk(left);
            const QString at = QStringLiteral("%1 bytes: %2").arg(max).arg(codePoints(left));
            QVERIFY2(text.startsWith(left), qPrintable(at));
            // The bytes of the start are the start of the text's bytes: no character split.
            QVERIFY2(whole.startsWith(leftBytes), qPrintable(at));
            // A negative limit counts as 0 and must give an empty text.
            QVERIFY2(leftBytes.size() <= qMax(max, 0), qPrintable(at));
            // The cut must also be the longest that fits. For "a初一" and 4 bytes the result is
            // "a初", 3 bytes; with the next character it would be 5. characterAt steps over a pair
            // as a whole, as half of one would give a misleading length.
            if (left != text) {
                const qsizetype next = left.size() + characterAt(text, left.size());
                QVERIFY2(gbkLength(text.left(next)) > max, qPrintable(at + QStringLiteral(": one more would fit")));
            }
        }
    }

    // Weekdays count from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, where Monday is 1
    // and Sunday 7.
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
        // Five minutes from 23:58:30 on the last day of the year carry into the next day, month
        // and year.
        QCOMPARE(addMinutes(t, 5), QDateTime(QDate(2021, 1, 1), QTime(0, 3, 30)));
        QCOMPARE(addMinutes(t, -60), QDateTime(QDate(2020, 12, 31), QTime(22, 58, 30)));
        QCOMPARE(secondsBetween(t, addMinutes(t, 10)), 600);
        // The sign follows the order of the arguments: negative when the second time is the
        // earlier one.
        QCOMPARE(secondsBetween(addMinutes(t, 10), t), -600);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_core_text.moc"
