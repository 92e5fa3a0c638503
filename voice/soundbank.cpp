#include "voice/soundbank.h"

#include <QLoggingCategory>
#include <QResource>

Q_LOGGING_CATEGORY(lcSoundBank, "horavox.sound", QtWarningMsg)

namespace hv {

QByteArrayView SoundBank::clip(int n) const
{
    if (n < 1 || n > ClipCount)
        return {};
    std::lock_guard lock(m_mutex);
    if (!m_looked[n - 1]) {
        m_looked[n - 1] = true;
        const QResource res(QStringLiteral(":/horavox/clips/%1.wav").arg(n, 2, 10, QLatin1Char('0')));
        // Stored uncompressed, so the view points straight into the program image and costs no
        // private memory.
        if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression)
            m_clips[n - 1] = QByteArrayView(reinterpret_cast<const char *>(res.data()), res.size());
        else
            qCWarning(lcSoundBank) << "clip" << n << "is missing or compressed";
    }
    return m_clips[n - 1];
}

int SoundBank::digitClip(int d)
{
    static constexpr int clips[10] = {10, 11, 5, 7, 8, 9, 12, 13, 14, 15};
    return d >= 0 && d <= 9 ? clips[d] : 0;
}

} // namespace hv
