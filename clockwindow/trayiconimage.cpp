#include "clockwindow/trayiconimage.h"

#include "core/appid.h"

#include <QPainter>

namespace hv {

namespace {

// One drawing on a 128-unit square serves the painted image and the SVG.
const QColor ink(0x1d, 0x3b, 0x5c);
const QColor paper(0xf7, 0xf3, 0xe8);
const QColor pin(0xe0, 0x40, 0x30);
const QPointF centre(64, 64);

struct Stroke {
    QPointF from, to;
    qreal width;
};

// A thick dark rim and few, bold strokes: fine detail vanishes at 16 px.
constexpr qreal rimRadius = 57, rimWidth = 10, hubRadius = 8;

QList<Stroke> strokes()
{
    QList<Stroke> s;
    // The marks at twelve, three, six and nine, as (sin, cos) of their angles.
    for (const QPointF d : {QPointF(0, 1), QPointF(1, 0), QPointF(0, -1), QPointF(-1, 0)})
        s.append({QPointF(64 + 40 * d.x(), 64 - 40 * d.y()), QPointF(64 + 48 * d.x(), 64 - 48 * d.y()), 7});
    s.append({centre, QPointF(64, 30), 11}); // minute hand at twelve
    s.append({centre, QPointF(88, 78), 11}); // hour hand near four
    return s;
}

} // namespace

QImage trayIconImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    p.setPen(QPen(ink, rimWidth));
    p.setBrush(paper);
    p.drawEllipse(centre, rimRadius, rimRadius);
    for (const Stroke &s : strokes()) {
        p.setPen(QPen(ink, s.width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s.from, s.to);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pin);
    p.drawEllipse(centre, hubRadius, hubRadius);
    return img;
}

QByteArray trayIconSvg()
{
    const auto n = [](qreal v) { return QByteArray::number(v, 'f', 3); };
    QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n";
    svg += "  <circle cx=\"64\" cy=\"64\" r=\"" + n(rimRadius) + "\" fill=\"" + paper.name().toLatin1() +
           "\" stroke=\"" + ink.name().toLatin1() + "\" stroke-width=\"" + n(rimWidth) + "\"/>\n";
    for (const Stroke &s : strokes()) {
        svg += "  <line x1=\"" + n(s.from.x()) + "\" y1=\"" + n(s.from.y()) + "\" x2=\"" + n(s.to.x()) + "\" y2=\"" +
               n(s.to.y()) + "\" stroke=\"" + ink.name().toLatin1() + "\" stroke-width=\"" + n(s.width) +
               "\" stroke-linecap=\"round\"/>\n";
    }
    svg += "  <circle cx=\"64\" cy=\"64\" r=\"" + n(hubRadius) + "\" fill=\"" + pin.name().toLatin1() + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

QIcon trayIcon(bool installed)
{
    // The installed theme icon carries its name to tray hosts that load icons by name; a copy
    // that was never installed draws its own without searching every icon theme for it.
    const QIcon drawn(QPixmap::fromImage(trayIconImage()));
    return installed ? QIcon::fromTheme(appId(), drawn) : drawn;
}

} // namespace hv
