#include "clockwindow/trayclicks.h"

namespace hv {

TrayClicks::TrayClicks(int doubleClickMs, QObject *parent) : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(doubleClickMs);
    connect(&m_pending, &QTimer::timeout, this, &TrayClicks::singleClick);
}

void TrayClicks::click()
{
    // A second click inside the double-click time makes the pair a double click.
    if (m_pending.isActive())
        m_pending.stop();
    else
        m_pending.start();
}

void TrayClicks::doubleClick()
{
    m_pending.stop();
}

} // namespace hv
