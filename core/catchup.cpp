#include "core/catchup.h"

#include <algorithm>

namespace hv {

namespace {

// The start of the second that holds `ms`. Every time zone's offset is a whole number of seconds,
// so whole seconds of the epoch are whole seconds of local time.
qint64 wholeSecondMs(qint64 ms)
{
    return ms - ((ms % 1000) + 1000) % 1000;
}

} // namespace

// Reckoned in milliseconds since the epoch: each sum on a local QDateTime converts through the
// time-zone rules, and with several moments watched that was a dozen conversions a tick.
SecondCatchUp::Span SecondCatchUp::look(const QDateTime &now, qint64 monotonicMs)
{
    if (!now.isValid()) {
        m_looked = false;
        return {};
    }
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 secondMs = wholeSecondMs(nowMs);
    qint64 firstMs = secondMs;
    bool empty = false, skipped = false;
    if (m_looked) {
        const qint64 lastSecondMs = wholeSecondMs(m_lastWallMs);
        const qint64 gap = (secondMs - lastSecondMs) / 1000;
        const qint64 gainedMs = (nowMs - m_lastWallMs) - (monotonicMs - m_lastMonotonicMs);
        if (gap == 0)
            empty = true;
        else if (gap > 0 && gainedMs <= JumpToleranceMs)
            firstMs = secondMs - (std::min<qint64>(gap, CatchUpSeconds) - 1) * 1000;
        if (gap > 0)
            skipped = firstMs - lastSecondMs > 1000;
    }
    m_looked = true;
    m_lastWallMs = nowMs;
    m_lastMonotonicMs = monotonicMs;
    if (empty)
        return {};
    Span span;
    span.last = now.addMSecs(secondMs - nowMs);
    span.first = firstMs == secondMs ? span.last : span.last.addSecs((firstMs - secondMs) / 1000);
    span.seconds = int((secondMs - firstMs) / 1000) + 1;
    span.skipped = skipped;
    return span;
}

} // namespace hv
