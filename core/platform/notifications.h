#pragma once
#include <QString>

namespace hv {

// Desktop notifications (the bubble a desktop shows in a corner). Where no notification
// service runs, nothing is shown and nobody is told.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void notify(const QString &summary, const QString &body) = 0;
};

} // namespace hv
