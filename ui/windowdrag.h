#pragma once
#include <QPoint>

class QMouseEvent;
class QWidget;

namespace hv {

// Moving a frameless window by a press on it, for the clock and the calendar.
class WindowDrag {
public:
    // The press itself says where the window really is, should Qt's idea of it still be stale.
    // The window is moved by hand: Qt 6.4's system move lands it far from the pointer whenever
    // that idea is off. Where only the window manager can move windows, it is asked to.
    void start(QWidget *window, const QPoint &globalPressPos, const QPoint &windowPressPos);
    // True when the event belonged to a drag by hand.
    bool follow(QWidget *window, const QMouseEvent *event) const;
    bool finish(QWidget *window, const QMouseEvent *event);
    bool active() const { return m_active; }

private:
    bool m_active = false;
    QPoint m_offset;
};

} // namespace hv
