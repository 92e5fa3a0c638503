#include "core/platform/linux/qttrayicon.h"

#include <QSystemTrayIcon>

namespace hv {

QtTrayIcon::QtTrayIcon() : m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        int code = 0;
        switch (r) {
        case QSystemTrayIcon::Trigger: code = LeftUp; break;
        case QSystemTrayIcon::DoubleClick: code = DoubleClick; break;
        case QSystemTrayIcon::Context: code = RightUp; break;
        default: break;
        }
        if (code && onEvent)
            onEvent(code);
    });
}

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::show(const QIcon &icon, const QString &tip)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
}

void QtTrayIcon::remove()
{
    m_icon->hide();
}

} // namespace hv
