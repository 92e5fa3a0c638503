#include "voice/soundbank.h"

#include "core/platform/files.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcSoundBank, "horavox.sound", QtWarningMsg)

namespace hv {

QByteArrayView SoundBank::clip(int n) const
{
    if (n < 1 || n > ClipCount)
        return {};
    std::lock_guard lock(m_mutex);
    if (!m_looked[n - 1]) {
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
    QFile f(path);
    if (!f.exists())
        return {};
    if (const QString shared = sharedPlaceProblem(path); !shared.isEmpty()) {
        qCWarning(lcSoundBank).noquote() << QStringLiteral("%1: %2; the built-in clip plays instead").arg(path, shared);
        return {};
    }
    QString problem;
    if (!f.open(QIODevice::ReadOnly))
        problem = f.errorString();
    else if (f.size() > MaxUserClipBytes)
        problem = QStringLiteral("larger than %1 MiB").arg(MaxUserClipBytes >> 20);
    else
        m_userClips[n - 1] = f.readAll();
    if (problem.isEmpty())
        problem = waveProblem(m_userClips[n - 1]);
    if (!problem.isEmpty()) {
        m_userClips[n - 1] = QByteArray();
        qCWarning(lcSoundBank).noquote()
            << QStringLiteral("%1: %2; the built-in clip plays instead").arg(path, problem);
        return {};
    }
    qCInfo(lcSoundBank).noquote() << "clip" << n << "from" << path;
    return m_userClips[n - 1];
}

QString SoundBank::waveProblem(QByteArrayView w)
{
    if (w.size() < 12 || w.first(4) != "RIFF" || w.sliced(8, 4) != "WAVE")
        return QStringLiteral("not a WAVE file");
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= w.size()) {
        const char *c = w.data() + pos;
        const qsizetype size = qFromLittleEndian<quint32>(c + 4);
        const qsizetype body = pos + 8;
        if (QByteArrayView(c, 4) == "fmt ") {
            if (size < 16 || body + 16 > w.size())
                return QStringLiteral("its format chunk is cut short");
            const quint16 tag = qFromLittleEndian<quint16>(c + 8);
            const quint16 channels = qFromLittleEndian<quint16>(c + 10);
            const quint32 rate = qFromLittleEndian<quint32>(c + 12);
            const quint16 bits = qFromLittleEndian<quint16>(c + 22);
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
            haveFormat = true;
        } else if (QByteArrayView(c, 4) == "data") {
            if (!haveFormat)
                return QStringLiteral("no format before the samples");
            if (size == 0 || body >= w.size())
                return QStringLiteral("no samples");
            return {};
        }
        pos = body + size + (size & 1);
    }
    return haveFormat ? QStringLiteral("no samples") : QStringLiteral("no format chunk");
}

int SoundBank::digitClip(int d)
{
    static constexpr int clips[10] = {10, 11, 5, 7, 8, 9, 12, 13, 14, 15};
    return d >= 0 && d <= 9 ? clips[d] : 0;
}

} // namespace hv
