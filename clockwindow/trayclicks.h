#pragma once
// Tells one click on the tray icon from a double click. Trays report a double click as two
// clicks, the second one followed by a double click code (XEmbed), or as two clicks alone
// (StatusNotifierItem hosts). A click acts only once the double-click time has passed without
// another, so a double click leaves the window as it was instead of hiding and showing it.
#include <QObject>
#include <QTimer>

namespace hv {

class TrayClicks : public QObject {
    Q_OBJECT
public:
    explicit TrayClicks(int doubleClickMs, QObject *parent = nullptr);
    void click();
    void doubleClick();

Q_SIGNALS:
    void singleClick();

private:
    QTimer m_pending;
};

} // namespace hv
