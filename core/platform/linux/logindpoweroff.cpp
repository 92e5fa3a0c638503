/*
 * Sends logind one PowerOff call over a private, named bus connection and returns before the
 * answer comes. A true result means only that the call went out; a later refusal reaches the log
 * through a watcher that needs a running event loop.
 */
#include "core/platform/linux/logindpoweroff.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPower, "horavox.power", QtWarningMsg)

namespace hv {

QString LogindPowerOff::systemBusAddress()
{
    const QString fromEnv = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return fromEnv.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : fromEnv;
}

LogindPowerOff::LogindPowerOff(QString busAddress) : m_busAddress(std::move(busAddress)) {}

bool LogindPowerOff::powerOff()
{
    // Connected only here and only to the address given, so nothing else decides which bus
    // receives the request.
    const QString name = QStringLiteral("horavox-poweroff ") + m_busAddress;
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, name);
    if (!bus.isConnected()) {
        qCWarning(lcPower) << "no bus at" << m_busAddress << bus.lastError().message();
        // Qt keeps connections by name and would hand this failed one back at the next try.
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;
    const QDBusPendingCall pending = bus.asyncCall(call);
    // Catches only a call that failed at once, before any reply could arrive.
    if (pending.isFinished() && pending.isError()) {
        qCWarning(lcPower) << "power-off not sent:" << pending.error().message();
        return false;
    }
    // It has no parent and deletes itself after the answer. The lambda captures nothing, so it may
    // run after this object is gone.
    auto *watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *w) {
        if (w->isError())
            qCWarning(lcPower) << "power-off refused:" << w->error().name() << w->error().message();
        w->deleteLater();
    });
    return true;
}

} // namespace hv
