/*
 * Paints a laid-out month into an off-screen image and shows that image on screen. paintPage draws
 * the page's items into the picture, joins their texts for assistive technology and requests a
 * repaint; paintEvent then only copies the picture, so exposing the window costs no new layout or
 * text drawing. An accessibility factory, installed with the first canvas, hands the joined text
 * to screen readers as the widget's name.
 */
#include "calendar/calendarcanvas.h"

#include "ui/colour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace hv {

namespace {

// The grid was laid out for 96 dots per inch; fixed pixel sizes keep it inside its cells on any
// screen.
QFont fontOf(const CalendarDrawItem &item)
{
    QFont f(item.family);
    // A point is 1/72 inch, so 18 points become 24 pixels and 10 points become 13.
    f.setPixelSize(qRound(item.points * 96 / 72.0));
    f.setBold(item.bold);
    return f;
}

class AccessibleCanvas : public QAccessibleWidget {
public:
    explicit AccessibleCanvas(CalendarCanvas *canvas) : QAccessibleWidget(canvas, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<CalendarCanvas *>(widget())->paintedText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *canvasAccessible(const QString &, QObject *object)
{
    if (auto *canvas = qobject_cast<CalendarCanvas *>(object))
        return new AccessibleCanvas(canvas);
    // Null leaves objects of other classes to Qt's remaining factories.
    return nullptr;
}

} // namespace

void paintCalendarPage(QPainter &painter, const QRect &target, const CalendarPage &page)
{
    painter.fillRect(target, Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Items share a handful of fonts; building each once keeps a month well inside its budget.
    QFont font;
    QString family;
    int points = 0;
    bool bold = false;
    for (const CalendarDrawItem &item : page.items) {
        // The zero size forces a font to be set for the first item, before the remembered values
        // mean anything.
        if (item.family != family || item.points != points || item.bold != bold || points == 0) {
            family = item.family;
            points = item.points;
            bold = item.bold;
            font = fontOf(item);
            painter.setFont(font);
        }
        const QFontMetrics fm = painter.fontMetrics();
        const QPoint topLeft = target.topLeft() + item.pos;
        // The text cell, as an opaque background fills it: the advance wide, ascent plus descent
        // high.
        if (item.background != calendarcolour::none)
            painter.fillRect(QRect(topLeft, QSize(fm.horizontalAdvance(item.text), fm.height())),
                             colourFromBgr(item.background));
        painter.setPen(colourFromBgr(item.colour));
        // drawText places the baseline, while an item's position is its top left corner, hence the
        // added ascent.
        painter.drawText(topLeft + QPoint(0, fm.ascent()), item.text);
    }
}

CalendarCanvas::CalendarCanvas(QWidget *parent)
    : QWidget(parent), m_picture(canvasWidth, canvasHeight, QImage::Format_RGB32)
{
    // A static initialiser runs once per process, so further canvases don't install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Qt no longer clears the background before paintEvent, which relies on the picture to cover
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.fill(Qt::white);
}

void CalendarCanvas::paintPage(const CalendarPage &page)
{
    {
        QPainter p(&m_picture);
        paintCalendarPage(p, m_picture.rect(), page);
    }
    QStringList texts;
    texts.reserve(page.items.size());
    for (const CalendarDrawItem &item : page.items)
        texts << item.text;
    const QString painted = texts.join(u' ');
    if (painted != m_paintedText) {
        // Stored before the event goes out, because a listener may ask for the name at once and
        // must get the new text.
        m_paintedText = painted;
        QAccessibleEvent e(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
    update();
}

void CalendarCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

} // namespace hv
