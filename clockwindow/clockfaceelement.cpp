#include "clockwindow/clockfaceelement.h"
#include "ui/colour.h"
#include "ui/named.h"

#include <QLoggingCategory>
#include <QTime>

namespace hv {

Q_LOGGING_CATEGORY(lcFace, "horavox.tick", QtWarningMsg)

ClockFaceElement::ClockFaceElement(Element e, QWidget *parent) : QLabel(parent), m_element(e)
{
    const ElementDesign &d = designOf(e);
    named(this, objectNameOf(e));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    QFont f(QString::fromUtf16(d.face));
    f.setBold(d.bold);
    setFont(f);
    setGeometry(d.x, d.y, d.width, d.height);
    setText(QString::fromUtf16(d.designText));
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

} // namespace hv

namespace hv {

void ClockFaceElement::paintEvent(QPaintEvent *event)
{
    if (m_drawnByWindow)
        return;
    QLabel::paintEvent(event);
    // How late each new second reaches the screen, for the tick benchmark.
    if (m_element == Element::Time && lcFace().isDebugEnabled() && text() != m_lastPainted) {
        m_lastPainted = text();
        qCDebug(lcFace, "painted %s at +%d ms", qPrintable(m_lastPainted), QTime::currentTime().msec());
    }
}

} // namespace hv
