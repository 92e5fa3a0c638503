#include "voice/builtinclips.h"

#include <QResource>

namespace hv {

QByteArrayView builtInClip(int n)
{
    if (n < 1 || n > BuiltInClipCount)
        return {};
    // Stored uncompressed (voice/CMakeLists.txt), so the data is the WAVE image in the program.
    const QResource clip(QStringLiteral(":/horavox/clips/%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    return QByteArrayView(clip.data(), clip.size());
}

} // namespace hv
