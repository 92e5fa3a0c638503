#pragma once
#include "core/platform/notifications.h"

#include <QList>
#include <QPair>

namespace hv {

// Records what would have been shown.
class FakeNotifications : public Notifications {
public:
    void notify(const QString &summary, const QString &body) override { shown.append({summary, body}); }
    QList<QPair<QString, QString>> shown;
};

} // namespace hv
