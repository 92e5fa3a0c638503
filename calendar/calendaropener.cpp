#include "calendar/calendaropener.h"

#include "calendar/calendarplace.h"
#include "calendar/calendarwindow.h"
#include "core/screenfit.h"
#include "ui/bringtofront.h"
#include "ui/screenareas.h"

namespace hv {

CalendarOpener::CalendarOpener(const Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

CalendarOpener::~CalendarOpener()
{
    delete m_window;
}

CalendarWindow *CalendarOpener::window() const
{
    return m_window;
}

void CalendarOpener::open(const QRect &clockFrame)
{
    if (!m_window) {
        // No owner: the calendar is a window of its own beside the clock.
        m_window = new CalendarWindow(m_clock);
        // Closing ends it; the next opening starts again at the current month.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    place(clockFrame);
    bringToFront(m_window);
}

void CalendarOpener::follow(const QRect &clockFrame)
{
    if (m_window)
        place(clockFrame);
}

void CalendarOpener::place(const QRect &clockFrame)
{
    // Beside the clock where that is on a screen, else whole on the screen nearest to it.
    m_window->move(wholeOnScreenPlace(QRect(calendarPlace(clockFrame), m_window->size()), screenAreas()));
}

} // namespace hv
