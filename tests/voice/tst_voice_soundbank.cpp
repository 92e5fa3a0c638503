#include "voice/soundbank.h"

#include <QtEndian>
#include <QtTest>

using namespace hv;

class TestSoundBank : public QObject {
    Q_OBJECT
private slots:
    void clipsAreWholeWaveImages()
    {
        SoundBank bank;
        for (int n = 1; n <= SoundBank::ClipCount; ++n) {
            const QByteArrayView w = bank.clip(n);
            QVERIFY2(w.size() > 44, qPrintable(QString::number(n)));
            QCOMPARE(w.first(4), QByteArrayView("RIFF"));
            QCOMPARE(w.sliced(8, 8), QByteArrayView("WAVEfmt "));
            QCOMPARE(qFromLittleEndian<quint32>(w.data() + 4) + 8, quint32(w.size()));
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 20), quint16(1)); // PCM
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 22), quint16(2)); // stereo
            QCOMPARE(qFromLittleEndian<quint32>(w.data() + 24), quint32(n == 1 ? 44100 : 22050));
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 34), quint16(16));
        }
    }

    void clipsOutsideTheBankAreEmpty()
    {
        SoundBank bank;
        QVERIFY(bank.clip(0).isEmpty());
        QVERIFY(bank.clip(40).isEmpty());
        QVERIFY(bank.clip(-1).isEmpty());
    }

    void clipsAreSharedNotCopied()
    {
        // Every bank views the same bytes in the program image: no per-bank copies.
        SoundBank a, b;
        for (int n = 1; n <= SoundBank::ClipCount; ++n)
            QCOMPARE(a.clip(n).data(), b.clip(n).data());
    }

    void digitClip_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("clip");
        const int clips[] = {10, 11, 5, 7, 8, 9, 12, 13, 14, 15};
        for (int d = 0; d < 10; ++d)
            QTest::addRow("%d", d) << d << clips[d];
        QTest::newRow("below") << -1 << 0;
        QTest::newRow("above") << 10 << 0;
    }
    void digitClip()
    {
        QFETCH(int, digit);
        QFETCH(int, clip);
        QCOMPARE(SoundBank::digitClip(digit), clip);
    }

    void hourChimeClips()
    {
        QCOMPARE(SoundBank::hourChimeClip(0), 16);
        QCOMPARE(SoundBank::hourChimeClip(13), 29);
        QCOMPARE(SoundBank::hourChimeClip(23), 39);
    }
};

QTEST_GUILESS_MAIN(TestSoundBank)
#include "tst_voice_soundbank.moc"
