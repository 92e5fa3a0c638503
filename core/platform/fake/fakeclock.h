#pragma once
#include "core/platform/clock.h"

#include <algorithm>

namespace hv {

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime t = QDateTime(QDate(2020, 3, 20), QTime(8, 30, 58))) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    // Time passes until t; set back, it is the clock that moved.
    void set(const QDateTime &t)
    {
        m_monotonicMs += std::max<qint64>(0, m_now.msecsTo(t));
        m_now = t;
    }
    void advanceSecs(qint64 s) { set(m_now.addSecs(s)); }
    // The clock is set (or the machine wakes) to t: no time passes.
    void jump(const QDateTime &t) { m_now = t; }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 1'000'000;
};

} // namespace hv
