/*
 * Keeps what the tray was last given instead of drawing it; send() plays the desktop's part by
 * passing a code to onEvent.
 */
#pragma once
#include "core/platform/trayicon.h"

namespace hv {

class FakeTrayIcon : public TrayIcon {
public:
    void show(const QIcon &icon, const QString &t) override
    {
        shown = true;
        tip = t;
        // An icon without sizes gives an invalid QSize here.
        iconSize = icon.availableSizes().value(0);
    }
    void remove() override { shown = false; }
    void setMenu(QMenu *m) override { menu = m; }
    void send(int code)
    {
        if (onEvent)
            onEvent(code);
    }
    bool shown = false;
    QString tip;
    QSize iconSize;
    QMenu *menu = nullptr;
};

} // namespace hv
