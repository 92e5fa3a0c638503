#include "voice/soundbank.h"

#include "core/platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcSoundBank, "horavox.sound", QtWarningMsg)

namespace hv {

QByteArrayView SoundBank::clip(int n) const
{
    if (n < 1 || n > ClipCount)
        return {};
    // The announcer's worker and the hour chime on the GUI thread both come here, and a first
    // request writes to the caches.
    std::lock_guard lock(m_mutex);
    if (!m_looked[n - 1]) {
        // Set whatever the lookup finds, so a refused recording is reported once and a file added
        // later goes unnoticed.
        m_looked[n - 1] = true;
        m_clips[n - 1] = userClip(n);
        // The view points straight into the program image and costs no private memory.
        if (m_clips[n - 1].isEmpty())
            m_clips[n - 1] = builtInClip(n);
    }
    return m_clips[n - 1];
}

QByteArrayView SoundBank::userClip(int n) const
{
    if (m_voiceDir.isEmpty())
        return {};
    const QString path = QDir(m_voiceDir).filePath(QStringLiteral("%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    // The GUI thread asks for the clip at its moment: a FIFO or a device there must not hold it,
    // so only a regular file of bounded size is read, without waiting.
    const FileContents file = readFile(path, MaxUserClipBytes);
    if (file.state == FileState::Missing)
        return {};
    if (const QString shared = sharedPlaceProblem(path); !shared.isEmpty()) {
        qCWarning(lcSoundBank).noquote() << QStringLiteral("%1: %2; the built-in clip plays instead").arg(path, shared);
        return {};
    }
    QString problem;
    if (file.state == FileState::Unreadable) {
        const QFileInfo info(path);
        if (info.exists() && !info.isFile())
            problem = QStringLiteral("not a regular file");
        else if (info.size() > MaxUserClipBytes)
            problem = QStringLiteral("larger than %1 MiB").arg(MaxUserClipBytes >> 20);
        else
            problem = QStringLiteral("cannot be read");
    } else {
        problem = waveProblem(file.bytes);
    }
    if (!problem.isEmpty()) {
        qCWarning(lcSoundBank).noquote()
            << QStringLiteral("%1: %2; the built-in clip plays instead").arg(path, problem);
        return {};
    }
    m_userClips[n - 1] = file.bytes;
    qCInfo(lcSoundBank).noquote() << "clip" << n << "from" << path;
    return m_userClips[n - 1];
}

namespace {

// Random bytes behind a good header play as a burst of full-scale hiss. A voice is never that:
// it is far softer, and its neighbouring samples (or those a period apart) follow each other,
// where noise has no correlation at any lag. Judged on the first channel of the first frames.
bool isFullScaleNoise(QByteArrayView pcm, int channels, int bits)
{
    const int bytes = bits / 8, block = channels * bytes;
    const qsizetype frames = std::min<qsizetype>(pcm.size() / block, 1 << 16);
    constexpr int MaxLag = 16;
    if (frames < 400)
        return false;
    std::vector<double> x(static_cast<size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        const auto *p = reinterpret_cast<const uchar *>(pcm.data() + i * block);
        // The top 16 bits of the first channel's sample; 8-bit samples are unsigned.
        x[size_t(i)] = bytes == 1 ? (int(p[0]) - 128) * 256 : qint16(p[bytes - 2] | p[bytes - 1] << 8);
    }
    double energy = 0;
    for (double v : x)
        energy += v * v;
    // Below -10 dBFS is loud for speech yet far from the -4.8 dBFS of random samples.
    if (energy / double(frames) < 10362.0 * 10362.0)
        return false;
    for (int lag = 1; lag <= MaxLag; ++lag) {
        double sum = 0;
        for (size_t i = lag; i < x.size(); ++i)
            sum += x[i] * x[i - lag];
        if (std::abs(sum) > 0.2 * energy)
            return false;
    }
    return true;
}

} // namespace

QString SoundBank::waveProblem(QByteArrayView w)
{
    if (w.size() < 12 || w.first(4) != "RIFF" || w.sliced(8, 4) != "WAVE")
        return QStringLiteral("not a WAVE file");
    bool haveFormat = false;
    int channels = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= w.size()) {
        const char *c = w.data() + pos;
        const qsizetype size = qFromLittleEndian<quint32>(c + 4);
        const qsizetype body = pos + 8;
        if (QByteArrayView(c, 4) == "fmt ") {
            if (size < 16 || body + 16 > w.size())
                return QStringLiteral("its format chunk is cut short");
            const quint16 tag = qFromLittleEndian<quint16>(c + 8);
            channels = qFromLittleEndian<quint16>(c + 10);
            const quint32 rate = qFromLittleEndian<quint32>(c + 12);
            const quint32 byteRate = qFromLittleEndian<quint32>(c + 16);
            const quint16 blockAlign = qFromLittleEndian<quint16>(c + 20);
            bits = qFromLittleEndian<quint16>(c + 22);
            // WAVE_FORMAT_EXTENSIBLE names its real format by a GUID whose first two bytes are
            // the old tag.
            const bool extensible = tag == 0xFFFE && size >= 40 && body + 40 <= w.size();
            const quint16 format = extensible ? qFromLittleEndian<quint16>(c + 8 + 24) : tag;
            if (format != 1)
                return QStringLiteral("not PCM (format %1)").arg(format);
            if (channels < 1 || channels > 8)
                return QStringLiteral("%1 channels").arg(channels);
            if (rate < 8000 || rate > 192000)
                return QStringLiteral("a rate of %1 Hz").arg(rate);
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return QStringLiteral("%1 bits per sample").arg(bits);
            // Every program that writes WAVE files gets these right; wrong ones mean a damaged
            // header, and whatever follows it is no recording.
            if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign)
                return QStringLiteral("its format fields disagree (%1 bytes a frame, %2 a second)")
                    .arg(blockAlign)
                    .arg(byteRate);
            haveFormat = true;
        } else if (QByteArrayView(c, 4) == "data") {
            if (!haveFormat)
                return QStringLiteral("no format before the samples");
            if (size == 0 || body >= w.size())
                return QStringLiteral("no samples");
            // A recorder that could not seek back to its header leaves a placeholder of about
            // 2 or 4 GiB there; any other length beyond the file means the file was cut.
            const bool placeholder = size >= 0x7FFF0000;
            if (body + size > w.size() && !placeholder)
                return QStringLiteral("its samples are cut short (%1 of %2 bytes)").arg(w.size() - body).arg(size);
            if (isFullScaleNoise(w.sliced(body, std::min(size, w.size() - body)), channels, bits))
                return QStringLiteral("its samples are full-scale noise");
            return {};
        }
        pos = body + size + (size & 1);
    }
    return haveFormat ? QStringLiteral("no samples") : QStringLiteral("no format chunk");
}

int SoundBank::digitClip(int d)
{
    static constexpr int clips[10] = {10, 11, 5, 7, 8, 9, 12, 13, 14, 15};
    // Zero is no clip number, so clip() answers it with an empty view.
    return d >= 0 && d <= 9 ? clips[d] : 0;
}

} // namespace hv
