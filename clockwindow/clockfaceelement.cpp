#include "clockwindow/clockfaceelement.h"
#include "ui/colour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>
#include <QtMath>

#include <algorithm>

namespace hv {

Q_LOGGING_CATEGORY(lcFace, "horavox.tick", QtWarningMsg)

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop;

// A screen reader reads the element's text as its name, as it would a label's.
class AccessibleElement : public QAccessibleWidget {
public:
    explicit AccessibleElement(ClockFaceElement *e) : QAccessibleWidget(e, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<ClockFaceElement *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *elementAccessible(const QString &, QObject *object)
{
    if (auto *e = qobject_cast<ClockFaceElement *>(object))
        return new AccessibleElement(e);
    return nullptr;
}

} // namespace

ClockFaceElement::ClockFaceElement(Element e, QWidget *parent) : QWidget(parent), m_element(e)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(elementAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    const ElementDesign &d = designOf(e);
    // Its description, the same name, comes when the window first shows it (MainWindow::setVisible).
    setObjectName(objectNameOf(e));
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QString::fromUtf16(d.face));
    f.setBold(d.bold);
    setFont(f);
    setGeometry(d.x, d.y, d.width, d.height);
    setText(QString::fromUtf16(d.designText));
}

void ClockFaceElement::setText(const QString &text, Redraw when)
{
    if (text == m_text)
        return;
    // A hidden element is drawn whole when shown; measuring now would only load fonts early,
    // such as the design's before the settings give it its size.
    const QRect changed = isVisible() ? changedArea(m_text, text) : QRect();
    m_text = text;
    if (!changed.isEmpty()) {
        if (when == Redraw::AtOnce)
            repaint(changed);
        else
            update(changed);
    }
    // Nothing reads a hidden element's name; it is read afresh when the element is shown.
    if (isVisible()) {
        QAccessibleEvent e(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

QRect ClockFaceElement::changedArea(const QString &from, const QString &to) const
{
    // Summed character by character, without shaping: only where a character's advance is its
    // own (no line feeds, marks, surrogate pairs or right-to-left letters).
    const auto plain = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) {
            return c != u'\n' && !c.isMark() && !c.isSurrogate() && c.direction() != QChar::DirR &&
                   c.direction() != QChar::DirAL;
        });
    };
    if (!plain(from) || !plain(to))
        return rect();
    // Fractional, as glyphs are placed: rounding each character's advance would drift a pixel
    // every couple of characters.
    const QFontMetricsF fm(font(), this);
    const auto advance = [&fm](QStringView s) {
        qreal w = 0;
        for (QChar c : s)
            w += fm.horizontalAdvance(c);
        return w;
    };
    qsizetype same = 0;
    while (same < from.size() && same < to.size() && from[same] == to[same])
        ++same;
    // Where a text's glyphs end: past its advance where a glyph leans out (a slanted one), even
    // an earlier glyph over a narrow neighbour.
    const auto reach = [&fm](QStringView s) {
        qreal x = 0, end = 0;
        for (QChar c : s) {
            x += fm.horizontalAdvance(c);
            end = qMax(end, x + qMax<qreal>(0, -fm.rightBearing(c)));
        }
        return end;
    };
    // From the last unchanged character, which a changed neighbour may kern or overhang, to where
    // either text's glyphs end, and two pixels of smoothing beyond.
    const int left = same > 0 ? qFloor(advance(QStringView(to).left(same - 1))) : 0;
    const int right = qCeil(qMax(reach(from), reach(to))) + 2;
    return QRect(QPoint(left, 0), QPoint(right, height() - 1)) & rect();
}

void ClockFaceElement::setTextColour(int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colourFromBgr(bgr));
    setPalette(p);
}

void ClockFaceElement::setFontSize(int points)
{
    QFont f = font();
    // Qt refuses sizes below 1; a stored 0 shows the smallest text rather than a default one.
    f.setPointSize(qMax(1, points));
    setFont(f);
}

void ClockFaceElement::setItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void ClockFaceElement::paintEvent(QPaintEvent *)
{
    if (m_drawnByWindow)
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), textFlags, m_text);
    // How late each new second reaches the screen, for the tick benchmark.
    if (m_element == Element::Time && lcFace().isDebugEnabled() && m_text != m_lastPainted) {
        m_lastPainted = m_text;
        qCDebug(lcFace, "painted %s at +%d ms", qPrintable(m_lastPainted), QTime::currentTime().msec());
    }
}

} // namespace hv
