#pragma once
#include <QIcon>
#include <QString>
#include <functional>

class QMenu;

namespace hv {

// The notification-area icon. Events arrive as codes: 1 left button up, 2 double click,
// 3 right button up.
class TrayIcon {
public:
    enum Code { LeftUp = 1, DoubleClick = 2, RightUp = 3 };
    virtual ~TrayIcon() = default;
    virtual void show(const QIcon &icon, const QString &tip) = 0;
    virtual void remove() = 0;
    // The menu of the icon. A tray that shows it by itself (or has its host draw it) sends no
    // RightUp for the clicks it handled that way.
    virtual void setMenu(QMenu *menu) = 0;
    std::function<void(int code)> onEvent;
};

} // namespace hv
