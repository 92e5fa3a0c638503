// Plays through the real audio output, for the capture test: each argument is a step,
// "speak:2,3,4" (one sentence of bank clips, blocking), "clip:29" (clip player), "loop:file"
// (MP3 player), "stop", "wait:500" (ms).
// Prints the milliseconds since start at which each step began, whether a loop started, and
// when the output was gone.
#include "core/platform/linux/sdlaudiooutput.h"
#include "voice/soundbank.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>

using namespace hv;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SoundBank bank;
    QElapsedTimer t;
    t.start();
    {
        SdlAudioOutput out;
        for (const QString &arg : app.arguments().mid(1)) {
            const QString kind = arg.section(u':', 0, 0), value = arg.section(u':', 1);
            std::printf("%lld %s\n", static_cast<long long>(t.elapsed()), qPrintable(arg));
            std::fflush(stdout);
            if (kind == u"speak") {
                QList<QByteArrayView> clips;
                for (const QString &n : value.split(u','))
                    clips << bank.clip(n.toInt());
                out.speak(clips);
            } else if (kind == u"clip") {
                out.playClip(bank.clip(value.toInt()));
            } else if (kind == u"loop") {
                const bool ok = out.playLoop(value);
                std::printf("%lld loop %s\n", static_cast<long long>(t.elapsed()), ok ? "playing" : "failed");
            } else if (kind == u"stop") {
                out.stop();
            } else if (kind == u"wait") {
                QThread::msleep(value.toULong());
            }
        }
        std::printf("%lld driver %s\n", static_cast<long long>(t.elapsed()), qPrintable(out.driver()));
        std::fflush(stdout);
    }
    std::printf("%lld closed\n", static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    // As the clock does: a sound thread left hung in SDL would hold exit's destructors.
    if (SdlAudioOutput::threadAbandoned())
        std::_Exit(0);
    return 0;
}
