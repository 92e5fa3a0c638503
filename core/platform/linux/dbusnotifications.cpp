/*
 * Sends one desktop notification per call over D-Bus and returns without waiting for the reply. A
 * missing bus or an error reply ends in a log line only, so the caller learns of neither.
 */
#include "core/platform/linux/dbusnotifications.h"

#include "core/appid.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcNotify, "horavox.notify", QtWarningMsg)

namespace hv {

DBusNotifications::DBusNotifications(QString busAddress) : m_busAddress(std::move(busAddress)) {}

void DBusNotifications::notify(const QString &summary, const QString &body)
{
    // The connection name is fixed, so Qt hands back the connection already open under it on later
    // calls.
    QDBusConnection bus = m_busAddress.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(m_busAddress, QStringLiteral("horavox-notify"));
    if (!bus.isConnected()) {
        qCInfo(lcNotify) << "no session bus, so no notification";
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), appId());
    // The order and types must match Notify's signature: uint 0 replaces no earlier notification,
    // and -1 leaves the display time to the service.
    call << QStringLiteral("horavox") << uint(0) << appId() << summary << body << QStringList() << hints << -1;
    // The watcher has no parent; it must delete itself once the reply is in.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *w) {
        // Without a notification service the bus answers with an error: the box is shown anyway.
        if (w->isError())
            qCInfo(lcNotify) << "no notification:" << w->error().name();
        w->deleteLater();
    });
}

} // namespace hv
