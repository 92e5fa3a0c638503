#pragma once
#include "core/platform/clock.h"

namespace hv {

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime t = QDateTime(QDate(2020, 3, 20), QTime(8, 30, 58))) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &t) { m_now = t; }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

} // namespace hv
