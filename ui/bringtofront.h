#pragma once
#include <QWidget>

namespace hv {

// Shows a window that may be hidden or minimised and puts it in front of the others.
inline void bringToFront(QWidget *w)
{
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

} // namespace hv
