// Private memory and CPU of the sound path: before sound, while speaking, while a full-hour clip
// plays, after the 44,100 Hz cuckoo, and after the idle device has been closed. Prints one line
// per step with milliseconds since start, so a recording of the output can be matched to it.
#include "core/platform/linux/sdlaudiooutput.h"
#include "core/platform/linux/systemclock.h"
#include "voice/soundbank.h"
#include "voice/timeannouncer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

using namespace hv;

namespace {

QElapsedTimer since;

long kib(const QByteArray &smaps, const char *field)
{
    const int at = smaps.indexOf(field);
    return at < 0 ? -1 : smaps.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toLong();
}

void report(const char *step, const SdlAudioOutput &out)
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    f.open(QIODevice::ReadOnly);
    const QByteArray s = f.readAll();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    // Private counts clean file pages no other process maps (the program image, clips included);
    // anonymous memory is what the process itself allocated.
    std::printf("%7lld ms  %-20s rss %6ld KiB  private %6ld KiB  anonymous %6ld KiB  cpu %.3f s  driver %s\n",
                static_cast<long long>(since.elapsed()), step, kib(s, "Rss:"),
                kib(s, "Private_Clean:") + kib(s, "Private_Dirty:"), kib(s, "Anonymous:"), cpu,
                qPrintable(out.driver()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    since.start();
    SoundBank bank;
    SdlAudioOutput out(2000);
    SystemClock clock;
    TimeAnnouncer announcer(clock, bank, out);
    report("before sound", out);

    QList<QByteArrayView> sentence;
    for (int n : TimeAnnouncer::clipSequence(12, 30))
        sentence << bank.clip(n);
    report("speak 12:30 starts", out);
    out.speak(sentence);
    report("speak 12:30 ended", out);

    report("clip 29 starts", out);
    out.playClip(bank.clip(29));
    QThread::msleep(3000);
    report("clip 29 playing", out);
    QThread::msleep(3000);

    report("clip 1 starts", out);
    out.playClip(bank.clip(1));
    QThread::msleep(2500);
    report("clip 1 ended", out);

    QThread::msleep(3000);
    report("idle, device closed", out);
    return 0;
}
