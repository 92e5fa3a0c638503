#pragma once
#include "core/platform/trayicon.h"
#include <QObject>

class QSystemTrayIcon;

namespace hv {

class QtTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    void show(const QIcon &icon, const QString &tip) override;
    void remove() override;

private:
    QSystemTrayIcon *m_icon;
};

} // namespace hv
