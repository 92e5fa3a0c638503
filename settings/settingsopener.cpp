#include "settings/settingsopener.h"

#include "settings/settingswindow.h"
#include "ui/bringtofront.h"

namespace hv {

SettingsOpener::SettingsOpener(std::function<SettingsWindow *()> create, QObject *parent)
    : QObject(parent), m_create(std::move(create))
{
}

SettingsOpener::~SettingsOpener()
{
    delete m_window;
}

void SettingsOpener::open()
{
    if (!m_window) {
        m_window = m_create();
        // Closing ends the window: its timers stop and the next opening loads afresh.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(m_window);
}

} // namespace hv
