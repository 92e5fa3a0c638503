#include "core/catchup.h"

#include <algorithm>

namespace hv {

namespace {

QDateTime wholeSecond(const QDateTime &t)
{
    return t.addMSecs(-t.time().msec());
}

} // namespace

SecondCatchUp::Span SecondCatchUp::look(const QDateTime &now, qint64 monotonicMs)
{
    const QDateTime second = wholeSecond(now);
    Span span{second, second};
    if (m_lastWall.isValid()) {
        const qint64 gap = wholeSecond(m_lastWall).secsTo(second);
        const qint64 gainedMs = m_lastWall.msecsTo(now) - (monotonicMs - m_lastMonotonicMs);
        if (gap == 0)
            span = {};
        else if (gap > 0 && gainedMs <= JumpToleranceMs)
            span.first = second.addSecs(-(std::min<qint64>(gap, CatchUpSeconds) - 1));
        if (gap > 0)
            span.skipped = wholeSecond(m_lastWall).secsTo(span.first) > 1;
    }
    m_lastWall = now;
    m_lastMonotonicMs = monotonicMs;
    return span;
}

} // namespace hv
