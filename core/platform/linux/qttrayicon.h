#pragma once
#include "core/platform/trayicon.h"
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;

namespace hv {

// Qt's tray icon: an XEmbed icon, or a StatusNotifierItem whose menu is exported over
// com.canonical.dbusmenu when a watcher is on the session bus.
class QtTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    void show(const QIcon &icon, const QString &tip) override;
    void remove() override;
    void setMenu(QMenu *menu) override;

private:
    void create();

    QSystemTrayIcon *m_icon = nullptr; // made by the first show
    QPointer<QMenu> m_menu;
};

} // namespace hv
