#pragma once
#include "core/platform/poweroff.h"

#include <QString>

namespace hv {

// Asks logind to power off: org.freedesktop.login1.Manager.PowerOff(false) on the system bus.
// Not interactive, so a user without the right gets a refusal instead of a password prompt.
class LogindPowerOff : public PowerOff {
public:
    // DBUS_SYSTEM_BUS_ADDRESS when set, else the well-known system bus socket.
    static QString systemBusAddress();

    explicit LogindPowerOff(QString busAddress = systemBusAddress());
    const QString &busAddress() const { return m_busAddress; }

    // Sends the request without waiting for the answer; a refusal is only logged.
    bool powerOff() override;

private:
    QString m_busAddress;
};

} // namespace hv
