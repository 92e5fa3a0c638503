#include "voice/soundbank.h"

#include <QLoggingCategory>
#include <QResource>

Q_LOGGING_CATEGORY(lcSoundBank, "horavox.sound", QtWarningMsg)

namespace hv {

SoundBank::SoundBank()
{
    for (int n = 1; n <= ClipCount; ++n) {
        const QResource res(QStringLiteral(":/horavox/clips/%1.wav").arg(n, 2, 10, QLatin1Char('0')));
        // The clips are stored uncompressed, so the view points straight into the program image
        // and costs no private memory.
        if (!res.isValid() || res.compressionAlgorithm() != QResource::NoCompression) {
            qCWarning(lcSoundBank) << "clip" << n << "is missing or compressed";
            continue;
        }
        m_clips[n - 1] = QByteArrayView(reinterpret_cast<const char *>(res.data()), res.size());
    }
}

QByteArrayView SoundBank::clip(int n) const
{
    if (n < 1 || n > ClipCount)
        return {};
    return m_clips[n - 1];
}

int SoundBank::digitClip(int d)
{
    static constexpr int clips[10] = {10, 11, 5, 7, 8, 9, 12, 13, 14, 15};
    return d >= 0 && d <= 9 ? clips[d] : 0;
}

} // namespace hv
