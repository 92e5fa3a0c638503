/*
 * Asks Qt for the screens anew at each call, caching nothing.
 */
#include "ui/screenareas.h"

#include <QGuiApplication>
#include <QScreen>

namespace hv {

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    // Includes space reserved by panels, unlike availableGeometry().
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->geometry();
    return areas;
}

} // namespace hv
