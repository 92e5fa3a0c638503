#include "core/platform/linux/qttrayicon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace hv {

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::create()
{
    m_icon = new QSystemTrayIcon(this);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        int code = 0;
        switch (r) {
        case QSystemTrayIcon::Trigger:
            code = LeftUp;
            break;
        case QSystemTrayIcon::DoubleClick:
            code = DoubleClick;
            break;
        case QSystemTrayIcon::Context:
            // An XEmbed icon has already opened its menu. A host that asks for the menu instead of
            // drawing the exported one gets it at the pointer.
            if (!m_menu || !m_menu->isVisible())
                code = RightUp;
            break;
        default:
            break;
        }
        if (code && onEvent)
            onEvent(code);
    });
    m_icon->setContextMenu(m_menu);
}

void QtTrayIcon::show(const QIcon &icon, const QString &tip)
{
    // Made here, not with this object: Qt asks the session bus whether a StatusNotifier host is
    // there when its icon is made, and waits for the answer.
    if (!m_icon)
        create();
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
}

void QtTrayIcon::remove()
{
    if (m_icon)
        m_icon->hide();
}

void QtTrayIcon::setMenu(QMenu *menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

} // namespace hv
