// The built-in GB18030 tables against Qt's own converter (ICU), the program's converter before
// them: every two-byte sequence, every BMP character, the four-byte areas and the planes.
#include "core/textutil.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace hv;

namespace {

QString hex(QByteArrayView b)
{
    return QString::fromLatin1(b.toByteArray().toHex(' '));
}

// Goes through UCS-4, so a character beyond the BMP shows as one number, not as two surrogates.
QString codePoints(const QString &s)
{
    QStringList out;
    for (char32_t u : s.toUcs4())
        out << QString::number(u, 16);
    return out.join(u' ');
}

QByteArray fourBytes(int b1, int b2, int b3, int b4)
{
    const char b[4] = {char(b1), char(b2), char(b3), char(b4)};
    return QByteArray(b, 4);
}

} // namespace

// Compares fromGbk() and toGbk() with Qt's converter over whole ranges. The helpers describe the
// first difference they meet, so a test is one comparison with an empty string and a failure names
// the bytes or the character.
class Gb18030Test : public QObject {
    Q_OBJECT
    QStringDecoder m_icuDecoder{"GB18030", QStringConverter::Flag::Stateless};
    // Stateless means nothing is carried over between calls: a lone surrogate at the end of one
    // text cannot join the next.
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
    // Both ends count. Each character must give ICU's bytes and must also read back through
    // fromGbk().
    QString firstEncodeDifference(char32_t from, char32_t to, char32_t step = 1)
    {
        for (char32_t u = from; u <= to; u += step) {
            if ((u >= 0xD800 && u <= 0xDFFF) || u == 0x20AC) // the euro is 0x80 here, on purpose
                continue;
            const QString text = QString::fromUcs4(&u, 1);
            const QByteArray ours = toGbk(text), icu = m_icuEncoder.encode(text);
            if (ours != icu)
                return QString::number(u, 16) + QStringLiteral(": ") + hex(ours) + QStringLiteral(" but ICU ") +
                       hex(icu);
            if (fromGbk(ours) != text)
                return QString::number(u, 16) + QStringLiteral(" does not read back from ") + hex(ours);
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the whole class.
        if (!m_icuDecoder.isValid())
            QSKIP("this Qt has no GB18030 converter to compare with");
    }

    void everyTwoByteSequenceReadsAsIcuReadsIt()
    {
        QList<QByteArray> all;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    all.append(QByteArray(1, char(lead)) + char(trail));
        // 126 lead bytes times 190 trail bytes (0x40 to 0xFE without 0x7F).
        QCOMPARE(all.size(), 23940);
        QCOMPARE(firstDecodeDifference(all), QString());
    }

    // One lead byte covers 10 x 126 x 10 = 12,600 sequences. The planes need 1,048,576, so they
    // fill the 83 leads 0x90 to 0xE2 and the first 2,776 sequences of 0xE3; the rest of 0xE3 lies
    // past U+10FFFF. Wide areas are sampled by stepping the third byte.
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
        // 0xFE is left to the line after the loop, so it is tested with every step and only once:
        // 0x81 plus 25 steps of 5 would land on it too.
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
        // 97 shares no factor with 10 or 126, the counts of the byte values, so the samples do not
        // keep to the same last bytes.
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
        // ICU writes the euro as A2 E3 and toGbk() as 0x80. U+0080 has to take its four-byte form,
        // since a lone 0x80 reads as the euro.
        QCOMPARE(bytes, QByteArray(m_icuEncoder.encode(text)).replace("\xA2\xE3", "\x80"));
        QCOMPARE(fromGbk(bytes), text);
    }

    void loneSurrogatesAreWrittenAsSubstitutes()
    {
        // ICU writes 0x1A for a lone surrogate inside a text; at the very end its stateless
        // converter wrote nothing, and the character vanished without a trace.
        const QString inside = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
        QCOMPARE(toGbk(inside), QByteArray(m_icuEncoder.encode(inside)));
        QCOMPARE(toGbk(QStringLiteral("a") + QChar(0xD800)), QByteArray("a\x1A"));
        // The first high surrogate has no partner and becomes 0x1A; the second joins the low one
        // as U+10000, the first four-byte sequence of the planes.
        QCOMPARE(toGbk(QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00)),
                 QByteArray("\x1A") + fourBytes(0x90, 0x30, 0x81, 0x30));
    }
};

QTEST_APPLESS_MAIN(Gb18030Test)
#include "tst_core_gb18030.moc"
