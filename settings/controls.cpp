#include "settings/controls.h"

#include "core/clockfaceelement.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextEdit>

namespace hv {

void setSliderQuietly(QSlider *slider, int value)
{
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

void setSliderRangeQuietly(QSlider *slider, int minimum, int maximum)
{
    const QSignalBlocker block(slider);
    slider->setRange(minimum, maximum);
}

void WrapButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    QStylePainter p(this);
    p.drawControl(QStyle::CE_PushButton, opt);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere, text());
}

ColourPicker::ColourPicker(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColourPicker::choose);
}

void ColourPicker::setColour(int bgr)
{
    m_bgr = bgr & 0xFFFFFF;
    setAccessibleName(colourFromBgr(m_bgr).name());
    update();
}

void ColourPicker::choose()
{
    const QColor c = QColorDialog::getColor(colourFromBgr(m_bgr), this);
    if (c.isValid())
        setColour(bgrFromColour(c));
}

void ColourPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const QRect swatch = rect().adjusted(2, 2, -13, -2);
    p.fillRect(swatch, colourFromBgr(m_bgr));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // A small arrow tells it opens a chooser.
    const int cx = width() - 7, cy = height() / 2;
    QPolygon arrow;
    arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
    p.setBrush(palette().color(QPalette::ButtonText));
    p.drawPolygon(arrow);
}

ColourSample::ColourSample(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setColour(0);
}

void ColourSample::setColour(int bgr)
{
    m_bgr = bgr & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, colourFromBgr(m_bgr));
    setPalette(p);
    setAccessibleName(colourFromBgr(m_bgr).name());
}

PicturePreview::PicturePreview(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
}

void PicturePreview::setPictureBytes(const QByteArray &bytes)
{
    m_picture = QPixmap();
    if (!bytes.isEmpty())
        m_picture.loadFromData(bytes);
    render();
}

void PicturePreview::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    render();
}

void PicturePreview::render()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    setPixmap(m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void setControlText(QWidget *w, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
        rich->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace hv
