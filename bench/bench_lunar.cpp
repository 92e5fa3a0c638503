// Lunar conversion speed (budget 1 µs for any conversion, no allocation in toLunar) and the time
// horavox-lunar takes for the whole table (budget 1 s). Exits 1 when a budget is missed.
#include "calendar/festival.h"
#include "calendar/lunartext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Raised by the replaced operator new below. main reads it before and after the toLunar passes and
// takes the difference, so allocations made earlier, such as Qt's start-up, don't count.
std::atomic<long> allocations{0};
}

// Replaces the global operator new for the whole program, so any storage requested through it is
// counted, whoever asks.
void *operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would end in bad_alloc here, while new must give a valid
    // pointer even for zero bytes.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Has to release with free, because the matching new takes its memory from malloc.
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

using namespace hv;

namespace {

// Writes to a volatile can't be optimised away, which keeps the timed calls from being dropped as
// unused work.
volatile int sink;

// Average cost of one f call in the fastest of five rounds. With 1,000 days and 20 passes a round
// makes 20,000 calls, so 2,000,000 ns gives 100 ns. The list must not be empty, as its size is a
// divisor.
template <typename F> double nsPerCall(const std::vector<QDate> &days, int passes, F f)
{
    double best = 1e300;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        for (int p = 0; p < passes; ++p)
            for (const QDate &d : days)
                f(d);
        best = std::min(best, double(t.nsecsElapsed()) / (double(days.size()) * passes));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;

    std::vector<QDate> days;
    for (QDate d = LunarCalendar::firstDate(); d <= LunarCalendar::lastDate(); d = d.addDays(1))
        days.push_back(d);

    // Read only after the list is filled, since growing the vector allocates too.
    const long before = allocations.load();
    const double toLunarNs = nsPerCall(days, 20, [](const QDate &d) {
        LunarDate l;
        LunarCalendar::toLunar(d, l);
        sink = l.day;
    });
    const long toLunarAllocs = allocations.load() - before;

    // The slowest single date: each date converted 64 times in a row, best of three.
    double worstNs = 0;
    QDate worstDay;
    for (const QDate &d : days) {
        double best = 1e300;
        for (int r = 0; r < 3; ++r) {
            QElapsedTimer t;
            t.start();
            // Repeating the call spreads the timer's own cost and resolution over 64 conversions.
            for (int i = 0; i < 64; ++i) {
                LunarDate l;
                LunarCalendar::toLunar(d, l);
                sink = l.day;
            }
            best = std::min(best, t.nsecsElapsed() / 64.0);
        }
        if (best > worstNs) {
            worstNs = best;
            worstDay = d;
        }
    }

    const double toGregorianNs = nsPerCall(days, 5, [](const QDate &d) {
        // The remainder keeps the lunar day within 1 to 29, which every lunar month has: day 28
        // gives 29, day 29 gives 1, day 31 gives 3.
        sink = LunarCalendar::toGregorian(2020, d.month(), d.day() % 29 + 1, false).day();
    });
    const double termNs = nsPerCall(days, 5, [](const QDate &d) { sink = LunarCalendar::solarTermOn(d).size(); });
    const double festivalNs = nsPerCall(days, 2, [](const QDate &d) { sink = festivalOf(d).size(); });
    LunarDateBox box;
    const double lineNs = nsPerCall(days, 2, [&box](const QDate &d) {
        box.setDate(d);
        sink = lunarLineText(box, 12, 30).size();
    });

    std::printf("toLunar: %.1f ns per call over %zu days, slowest day %s %.1f ns, %ld allocations\n", toLunarNs,
                days.size(), qPrintable(worstDay.toString(Qt::ISODate)), worstNs, toLunarAllocs);
    std::printf("toGregorian: %.1f ns, solarTermOn: %.1f ns, festivalOf: %.1f ns, "
                "date box + lunar line (new day each call): %.1f ns\n",
                toGregorianNs, termNs, festivalNs, lineNs);
    // toLunar is held to its slowest date, the other three to their averages; the lunar line time
    // is only printed.
    if (worstNs > 1000 || toGregorianNs > 1000 || termNs > 1000 || festivalNs > 1000) {
        std::printf("FAIL: a conversion takes more than 1 us\n");
        ok = false;
    }
    if (toLunarAllocs != 0) {
        std::printf("FAIL: toLunar allocates\n");
        ok = false;
    }

    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/horavox-lunar");
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        QProcess p;
        // Discarding the output keeps the cost of reading it out of the measured time.
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(tool, {QStringLiteral("1901-01-01"), QStringLiteral("2049-12-31")});
        // Also false when the program could not be started, so a missing tool ends the benchmark
        // here.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::printf("FAIL: %s did not run\n", qPrintable(tool));
            return 1;
        }
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("horavox-lunar 1901-01-01 2049-12-31: best %.0f ms, median %.0f ms, worst %.0f ms (5 runs)\n",
                runs.front(), runs[2], runs.back());
    // After sorting, index 2 of the five runs is the median, so one or two slow runs alone don't
    // fail the budget.
    if (runs[2] > 1000) {
        std::printf("FAIL: the whole-range dump takes more than 1 s\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
