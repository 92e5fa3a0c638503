/*
 * Drags a window by hand: start() stores where in the window the press fell and grabs the mouse,
 * follow() keeps that point under the pointer, and finish() ends the grab on a left-button event.
 */
#include "ui/windowdrag.h"

#include "core/platform/windowshape.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace hv {

void WindowDrag::start(QWidget *window, const QPoint &globalPressPos, const QPoint &windowPressPos)
{
    if (windowManagerMovesWindows()) {
        if (QWindow *w = window->windowHandle())
            w->startSystemMove();
        // m_active stays false, so follow() and finish() decline the events.
        return;
    }
    // A press at (500, 300) globally and (20, 10) in the window puts its corner at (480, 290).
    const QPoint origin = globalPressPos - windowPressPos;
    if (window->pos() != origin)
        window->move(origin);
    m_active = true;
    m_offset = windowPressPos;
    window->grabMouse();
}

bool WindowDrag::follow(QWidget *window, const QMouseEvent *event) const
{
    if (!m_active)
        return false;
    window->move(event->globalPosition().toPoint() - m_offset);
    return true;
}

bool WindowDrag::finish(QWidget *window, const QMouseEvent *event)
{
    if (!m_active || event->button() != Qt::LeftButton)
        return false;
    m_active = false;
    window->releaseMouse();
    return true;
}

} // namespace hv
