#pragma once
#include "core/platform/notifications.h"

#include <QString>

namespace hv {

// org.freedesktop.Notifications.Notify on the session bus, sent without waiting for the answer.
class DBusNotifications : public Notifications {
public:
    // The session bus, or the bus at `busAddress` (tests).
    explicit DBusNotifications(QString busAddress = {});
    void notify(const QString &summary, const QString &body) override;

private:
    QString m_busAddress;
};

} // namespace hv
