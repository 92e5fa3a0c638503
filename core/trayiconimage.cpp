#include "core/trayiconimage.h"

#include <QPainter>
#include <QtMath>

namespace hv {

QImage trayIconImage()
{
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A thick dark rim and few, bold strokes: fine detail vanishes at 16 px.
    p.setPen(QPen(QColor(0x1d, 0x3b, 0x5c), 10));
    p.setBrush(QColor(0xf7, 0xf3, 0xe8));
    p.drawEllipse(QPointF(64, 64), 57, 57);
    p.setPen(QPen(QColor(0x1d, 0x3b, 0x5c), 7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; i += 3) {
        const qreal a = qDegreesToRadians(i * 30.0);
        p.drawLine(QPointF(64 + 40 * qSin(a), 64 - 40 * qCos(a)), QPointF(64 + 48 * qSin(a), 64 - 48 * qCos(a)));
    }
    p.setPen(QPen(QColor(0x1d, 0x3b, 0x5c), 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(64, 64), QPointF(64, 30)); // minute hand at twelve
    p.drawLine(QPointF(64, 64), QPointF(88, 78)); // hour hand near four
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x40, 0x30));
    p.drawEllipse(QPointF(64, 64), 8, 8);
    return img;
}

QIcon trayIcon()
{
    return QIcon(QPixmap::fromImage(trayIconImage()));
}

} // namespace hv
