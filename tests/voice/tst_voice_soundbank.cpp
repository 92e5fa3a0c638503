/*
 * Checks how SoundBank numbers its clips, which WAVE bytes it accepts as playable and when a
 * user's file takes the place of a built-in clip. Helpers build WAVE images in memory; the tests
 * hand them straight to waveProblem() or write them as numbered files into a temporary folder that
 * a bank is opened on. A second bank without a folder supplies the built-in clips to compare with.
 * An expected warning has to be announced before the clip() call that logs it, because a file is
 * looked for when its clip is asked for.
 */
#include "voice/soundbank.h"

#include "core/platform/files.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace hv;

namespace {

// Stores the lowest `bytes` bytes of v, least significant first, and drops the rest: le(0xFFFE, 2)
// gives FE FF. The width must not exceed 4, as a 32-bit value cannot be shifted by 32 or more.
QByteArray le(quint32 v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// A WAVE image with the given format fields and `frames` frames of a ramp; extensible writes
// the long format chunk with the tag as its sub-format.
QByteArray wave(int tag, int channels, int rate, int bits, int frames = 800, bool extensible = false,
                QByteArray samples = {})
{
    // Integer division: 12-bit mono gives a block of 1 byte. Zero channels give 0, so that image
    // has no samples either.
    const int block = channels * bits / 8;
    // Only a null array asks for the ramp. Samples passed in are stored as they are, and `frames`
    // then has no effect, which is why those callers pass 0.
    if (samples.isNull())
        for (int i = 0; i < frames * block; ++i)
            samples += char(i * 7);
    // These 16 bytes follow a 12-byte RIFF header and an 8-byte chunk head. In a plain image the
    // format therefore starts at 20, the data length at 40 and the samples at 44; the rows that
    // cut or patch an image depend on these offsets.
    QByteArray fmt = le(extensible ? 0xFFFE : tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) +
                     le(block, 2) + le(bits, 2);
    // The 22 bytes announced here are 2 of valid bits, 4 of channel mask and 16 of sub-format,
    // whose first two bytes hold the tag. The format chunk grows from 16 to 40 bytes, so the
    // samples start at 68 instead of 44.
    if (extensible)
        fmt += le(22, 2) + le(bits, 2) + le(3, 4) + le(tag, 2) + QByteArray::fromHex("000000001000800000aa00389b71");
    QByteArray body = "WAVE" + QByteArray("fmt ") + le(fmt.size(), 4) + fmt + "data" + le(samples.size(), 4) + samples;
    // The RIFF length leaves out its own 8-byte head: 800 frames of 16-bit stereo are 3200 bytes
    // of samples, a length field of 3236 and an image of 3244 bytes.
    return "RIFF" + le(body.size(), 4) + body;
}

// 16-bit mono samples from a function of the sample index.
template <typename F> QByteArray pcm16(int frames, F sample)
{
    QByteArray out;
    // A fractional result is cut towards zero, and sample() has to stay within -32768 to 32767.
    // The lowest value, -32768, becomes 0x8000 and is stored as 00 80.
    for (int i = 0; i < frames; ++i)
        out += le(quint16(qint16(sample(i))), 2);
    return out;
}

QByteArray randomBytes(qsizetype n)
{
    // The fixed seed yields the same bytes on every run, so a verdict on them cannot change from
    // one run to the next.
    QRandomGenerator gen(1234);
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// The bytes with a little-endian field of the given width replaced at the offset.
QByteArray patched(QByteArray bytes, int offset, quint32 value, int width)
{
    // The array is taken by value, so the caller's image stays as it was. As many bytes go in as
    // come out, so later offsets do not move.
    bytes.replace(offset, width, le(value, width));
    return bytes;
}

// Replaces a file that is already there. The QFile closes as it goes out of scope, so the bytes
// are written out before a bank looks for them.
void spit(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// The slots share no members; each makes the banks and folders it needs. The file fault hook lives
// outside the object, so the test that sets it must also clear it.
class TestSoundBank : public QObject {
    Q_OBJECT
private slots:
    void clipsAreWholeWaveImages()
    {
        SoundBank bank;
        for (int n = 1; n <= SoundBank::ClipCount; ++n) {
            const QByteArrayView w = bank.clip(n);
            // Has to come first: the reads below go through data() at fixed offsets up to byte 35,
            // without a bounds check.
            QVERIFY2(w.size() > 44, qPrintable(QString::number(n)));
            QCOMPARE(w.first(4), QByteArrayView("RIFF"));
            QCOMPARE(w.sliced(8, 8), QByteArrayView("WAVEfmt "));
            // The declared length plus the 8-byte head must equal the view's size, so a clip with
            // missing or surplus bytes fails.
            QCOMPARE(qFromLittleEndian<quint32>(w.data() + 4) + 8, quint32(w.size()));
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 20), quint16(1)); // PCM
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 22), quint16(2)); // stereo
            QCOMPARE(qFromLittleEndian<quint32>(w.data() + 24), quint32(n == 1 ? 44100 : 22050));
            QCOMPARE(qFromLittleEndian<quint16>(w.data() + 34), quint16(16));
            QVERIFY2(SoundBank::waveProblem(w).isEmpty(), qPrintable(SoundBank::waveProblem(w)));
        }
    }

    void clipsAreTheRecordingsInTheirOrder()
    {
        SoundBank bank;
        for (int n = 1; n <= SoundBank::ClipCount; ++n) {
            // The number is padded to two digits, so clip 7 is compared with 07.wav.
            const QString name = QStringLiteral("../../resources/clips/%1.wav").arg(n, 2, 10, QLatin1Char('0'));
            QFile f(QFINDTESTDATA(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY2(bank.clip(n) == QByteArrayView(f.readAll()), qPrintable(name));
        }
    }

    void clipsOutsideTheBankAreEmpty()
    {
        SoundBank bank;
        // Zero is also what digitClip() returns for a number that is no digit, so such a lookup
        // ends in an empty clip.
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
        // Indexed by digit, and not a plain offset: 1 is clip 11, 2 is clip 5 and 3 is clip 7.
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

    void waveProblem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plays");
        QTest::newRow("16-bit stereo 22,050 Hz") << wave(1, 2, 22050, 16) << true;
        QTest::newRow("16-bit mono 16 kHz") << wave(1, 1, 16000, 16) << true;
        QTest::newRow("8-bit mono 8 kHz") << wave(1, 1, 8000, 8) << true;
        QTest::newRow("24-bit stereo 48 kHz") << wave(1, 2, 48000, 24) << true;
        QTest::newRow("extensible PCM") << wave(1, 2, 44100, 16, 800, true) << true;
        QTest::newRow("six channels 96 kHz") << wave(1, 6, 96000, 16) << true;
        QTest::newRow("float") << wave(3, 2, 44100, 32) << false;
        // The outer tag is 0xFFFE, as in the extensible PCM row, so the sub-format has to decide
        // between the two.
        QTest::newRow("extensible float") << wave(3, 2, 44100, 32, 800, true) << false;
        QTest::newRow("A-law") << wave(6, 1, 8000, 8) << false;
        QTest::newRow("no channels") << wave(1, 0, 22050, 16) << false;
        QTest::newRow("rate 0") << wave(1, 1, 0, 16) << false;
        QTest::newRow("12-bit") << wave(1, 1, 22050, 12) << false;
        QTest::newRow("no samples") << wave(1, 1, 22050, 16, 0) << false;
        // The format chunk's content runs from 20 to 36, so this cut leaves 10 of its 16 bytes.
        QTest::newRow("cut inside the format") << wave(1, 1, 22050, 16).first(30) << false;
        // The header is whole and declares 1600 bytes of samples, but none follow.
        QTest::newRow("cut before the samples") << wave(1, 1, 22050, 16).first(44) << false;
        QTest::newRow("MP3 renamed") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00 not a wave at all") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("RIFF but not WAVE") << QByteArray("RIFF\x04\x00\x00\x00AVI LIST") << false;
        // A good header over broken samples: offsets 28 byte rate, 32 block align, 40 data length.
        const QByteArray good = wave(1, 2, 22050, 16);
        QTest::newRow("samples cut short") << good.first(good.size() - 100) << false;
        QTest::newRow("declared longer than the file") << patched(good, 40, 3200 + 4, 4) << false;
        // All ones is accepted although only 3200 bytes follow, while the row above is refused for
        // declaring 4 bytes too many.
        QTest::newRow("length placeholder of a recorder") << patched(good, 40, 0xFFFFFFFF, 4) << true;
        // Two channels of 16 bits make a block of 4 bytes, not 2.
        QTest::newRow("block align wrong") << patched(good, 32, 2, 2) << false;
        // The matching byte rate is 22050 * 4 = 88200.
        QTest::newRow("byte rate wrong") << patched(good, 28, 22050, 4) << false;
        // In the three random rows the header agrees with the data length, so the refusal must
        // come from the samples themselves.
        QTest::newRow("random bytes, 0.1 s stereo") << wave(1, 2, 22050, 16, 0, false, randomBytes(8820)) << false;
        QTest::newRow("random bytes, 8-bit mono") << wave(1, 1, 8000, 8, 0, false, randomBytes(4000)) << false;
        QTest::newRow("random bytes, 24-bit") << wave(1, 2, 48000, 24, 0, false, randomBytes(6 * 2000)) << false;
        // Loud sounds that are no noise: a full-scale tone, a square beep whose neighbouring
        // samples do not correlate but whose period does, soft noise.
        const double pi = 3.14159265358979;
        QTest::newRow("full-scale tone")
            << wave(1, 1, 22050, 16, 0, false,
                    pcm16(4000, [&](int i) { return 32767 * std::sin(i * 2 * pi * 440 / 22050); }))
            << true;
        // The samples run high, high, low, low. Products of neighbours alternate in sign and
        // cancel out, while samples 4 apart are equal; 8000 / 4 gives the 2 kHz.
        QTest::newRow("full-scale 2 kHz square at 8 kHz")
            << wave(1, 1, 8000, 16, 0, false, pcm16(4000, [](int i) { return i % 4 < 2 ? 32767 : -32768; })) << true;
        const QByteArray noise = randomBytes(8000);
        // Dividing by 16 keeps the samples within -2048 to 2047. They are as random as in the
        // refused rows, so it is the level that makes the difference.
        QTest::newRow("soft noise")
            << wave(1, 1, 22050, 16, 0, false,
                    pcm16(4000, [&](int i) { return qFromLittleEndian<qint16>(noise.constData() + 2 * i) / 16; }))
            << true;
    }
    void waveProblem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plays);
        const QString problem = SoundBank::waveProblem(bytes);
        // Only whether there is a problem counts here; the wording is checked through the warnings
        // in userClipsThatCannotPlay().
        QVERIFY2(problem.isEmpty() == plays, qPrintable(problem));
    }

    void userClipsReplaceTheirBuiltInClips()
    {
        QTemporaryDir dir;
        const QString voice = dir.filePath(QStringLiteral("voice"));
        QVERIFY(QDir().mkpath(voice));
        const QByteArray mono = wave(1, 1, 16000, 16);
        const QByteArray stereo = wave(1, 2, 44100, 24, 1200);
        spit(voice + QStringLiteral("/02.wav"), mono);
        spit(voice + QStringLiteral("/29.wav"), stereo);
        spit(voice + QStringLiteral("/04.wav"), "not a wave file");
        spit(voice + QStringLiteral("/05.WAV"), mono); // the names are exact
        spit(voice + QStringLiteral("/6.wav"), mono);

        const SoundBank builtIn;
        const SoundBank bank(voice);
        QCOMPARE(QByteArray(bank.clip(2).toByteArray()), mono);
        QCOMPARE(QByteArray(bank.clip(29).toByteArray()), stereo);
        // An undecodable file is said once, and its clip stays built in.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "04\\.wav: not a WAVE file; the built-in clip plays instead$")));
        QCOMPARE(bank.clip(4).data(), builtIn.clip(4).data());
        // Set only after the one expected warning. From here on any warning fails the test, so the
        // second request for clip 4 and the misnamed files 05.WAV and 6.wav must pass in silence.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(bank.clip(4).data(), builtIn.clip(4).data());
        // This compares addresses, not contents: the bank must hand out the very bytes the
        // built-in bank does.
        for (int n = 1; n <= SoundBank::ClipCount; ++n)
            if (n != 2 && n != 29)
                QVERIFY2(bank.clip(n).data() == builtIn.clip(n).data(), qPrintable(QString::number(n)));
    }

    // What a shared or careless voice folder can hold in a clip's place. None of it may hold the
    // caller (the GUI thread asks at the full hour) or play: the built-in clip does.
    void userClipsThatCannotPlay_data()
    {
        QTest::addColumn<QString>("kind");
        // Goes into a regular expression unescaped, hence the backslashes before the brackets in
        // the last row.
        QTest::addColumn<QString>("problem");
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("link to a FIFO") << "link to fifo"
                                        << "not a regular file";
        QTest::newRow("device") << "device"
                                << "not a regular file";
        QTest::newRow("huge") << "huge"
                              << "larger than 16 MiB";
        QTest::newRow("unreadable") << "unreadable"
                                    << "cannot be read";
        QTest::newRow("random samples") << "noise"
                                        << "its samples are full-scale noise";
        QTest::newRow("cut short") << "cut"
                                   << "its samples are cut short \\(3000 of 3200 bytes\\)";
    }
    void userClipsThatCannotPlay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("29.wav"));
        const QByteArray path8 = QFile::encodeName(path);
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here, so a bank that simply opened it would hang the test.
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(path8.constData(), 0644), 0);
        } else if (kind == u"link to fifo") {
            const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
            QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
            QCOMPARE(::symlink(fifo.constData(), path8.constData()), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("29.wav")));
        } else if (kind == u"device") {
            // Reading /dev/zero never reaches an end, so reading the whole file would not finish.
            QCOMPARE(::symlink("/dev/zero", path8.constData()), 0);
        } else if (kind == u"huge") {
            spit(path, wave(1, 2, 22050, 16));
            // Grows a playable file to one byte over the limit. Its header stays good, so the size
            // is what the warning must name.
            QVERIFY(QFile::resize(path, SoundBank::MaxUserClipBytes + 1));
        } else if (kind == u"unreadable") {
            spit(path, wave(1, 2, 22050, 16));
            // The hook reports EACCES for the read step alone and 0 for the others.
            setFileFaultForTesting([](FileStep step) { return step == FileStep::Read ? EACCES : 0; });
        } else if (kind == u"noise") {
            spit(path, wave(1, 2, 22050, 16, 0, false, randomBytes(8820)));
        } else if (kind == u"cut") {
            // Keeps the 44 header bytes and 3000 of the 3200 sample bytes, the two numbers the
            // expected warning quotes.
            spit(path, wave(1, 2, 22050, 16).first(44 + 3000));
        }
        const SoundBank builtIn;
        const SoundBank bank(dir.path());
        // The test also fails if this message never arrives, so each row proves the stated reason
        // and not just the fallback.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"29\\.wav: "_s + problem + u"; the built-in clip plays instead$"_s));
        const QByteArrayView played = bank.clip(29);
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the fault active for later tests.
        setFileFaultForTesting({});
        QCOMPARE(played.data(), builtIn.clip(29).data());
    }

    void userClipsAreReadWhenFirstNeeded()
    {
        QTemporaryDir dir;
        const SoundBank bank(dir.path()); // the folder is empty as the bank starts
        const QByteArray first = wave(1, 1, 22050, 16, 100);
        spit(dir.filePath(QStringLiteral("16.wav")), first);
        QCOMPARE(QByteArray(bank.clip(16).toByteArray()), first);
        // Kept for the run: players may still be reading the bytes handed out.
        const QByteArrayView handedOut = bank.clip(16);
        // The new image has 1244 bytes against 244 before, yet the bank must go on serving the
        // first one. The view handed out owns no bytes, so it relies on the bank to keep them.
        spit(dir.filePath(QStringLiteral("16.wav")), wave(1, 2, 22050, 16, 300));
        QCOMPARE(bank.clip(16).data(), handedOut.data());
        QCOMPARE(QByteArray(bank.clip(16).toByteArray()), first);
    }

    void userClipsInAFolderOthersCanWriteAreNotUsed()
    {
        QTemporaryDir dir;
        const QString voice = dir.filePath(QStringLiteral("voice"));
        QVERIFY(QDir().mkpath(voice));
        spit(voice + QStringLiteral("/02.wav"), wave(1, 1, 16000, 16));
        // Qt's permission flags use one hex digit each for owner, user, group and others, so this
        // grants everything to everyone. Setting it explicitly gets round the umask, which usually
        // takes write access from others when a folder is made.
        QVERIFY(QFile::setPermissions(voice, QFileDevice::Permissions(0x7777)));
        const SoundBank builtIn;
        const SoundBank bank(voice);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("02\\.wav: other users can write .*; the built-in clip plays instead$")));
        QCOMPARE(bank.clip(2).data(), builtIn.clip(2).data());
    }

    void missingVoiceFolderIsQuiet()
    {
        // Set before the bank is built, so a warning from the constructor would fail the test as
        // well as one from clip().
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const SoundBank builtIn;
        const SoundBank bank(QStringLiteral("/nonexistent/horavox/voice"));
        for (int n = 1; n <= SoundBank::ClipCount; ++n)
            QCOMPARE(bank.clip(n).data(), builtIn.clip(n).data());
    }

    void hourChimeClips()
    {
        // The clip is the hour plus 16: 13 + 16 = 29, the clip that the tests of unplayable files
        // replace.
        QCOMPARE(SoundBank::hourChimeClip(0), 16);
        QCOMPARE(SoundBank::hourChimeClip(13), 29);
        QCOMPARE(SoundBank::hourChimeClip(23), 39);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSoundBank)
#include "tst_voice_soundbank.moc"
