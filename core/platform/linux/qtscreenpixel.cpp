/*
 * Grabs a single pixel at the pointer and returns its colour, or black when no screen or image is
 * available.
 */
#include "core/platform/linux/qtscreenpixel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace hv {

QColor QtScreenPixel::underPointer()
{
    const QPoint p = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QColor(Qt::black);
    // grabWindow counts from the screen's own corner: pointer x 2000 on a screen starting at 1920
    // becomes 80.
    const QPoint local = p - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull())
        return QColor(Qt::black);
    return pixel.pixelColor(0, 0);
}

} // namespace hv
