/*
 * Supplies the settings pages with tab ordering by position, silent slider updates, and a few
 * widgets that paint or describe themselves. Tab ordering walks the containers recursively,
 * sorting each level into rows before linking the controls found. The colour widgets keep a 24-bit
 * value as their state and derive both their look and their accessible name from it. The picture
 * preview keeps the full-size image and scales a fresh copy whenever the bytes or the size change.
 */
#include "settings/controls.h"

#include "core/textutil.h"

#include "ui/colour.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextEdit>

#include <algorithm>

namespace hv {

namespace {

// TabFocus is one bit of the policy, so StrongFocus passes because it includes that bit, while
// ClickFocus and NoFocus do not.
bool takesFocus(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool holdsControls(const QWidget *w)
{
    const auto inner = w->findChildren<QWidget *>();
    return std::any_of(inner.begin(), inner.end(), takesFocus);
}

// The direct children of a container that are controls or hold some, in reading order. Rows are
// told apart by the smallest height met in a row, so a tall control beside several rows (a
// vertical slider) joins the first of them rather than swallowing them all.
QList<QWidget *> readingOrder(const QWidget *container)
{
    QList<QWidget *> items;
    // Separate windows parented to the container are left out, since their positions are not
    // relative to it.
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && (takesFocus(w) || holdsControls(w)))
            items << w;
    std::stable_sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    QList<QList<QWidget *>> rows;
    int rowTop = 0, rowHeight = 0;
    for (QWidget *w : items) {
        // A widget joins the row if its top lies above the middle of the row's lowest-height
        // member. A slider at y 10, height 100, takes in a box at y 12, height 20; the limit then
        // drops from 60 to 20, so a box at y 40 starts a new row.
        if (!rows.isEmpty() && w->y() < rowTop + rowHeight / 2) {
            rows.last() << w;
            rowHeight = std::min(rowHeight, w->height());
        } else {
            rows.append({w});
            rowTop = w->y();
            rowHeight = w->height();
        }
    }
    QList<QWidget *> ordered;
    for (QList<QWidget *> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        ordered << row;
    }
    return ordered;
}

void collectControls(const QWidget *container, QList<QWidget *> &out)
{
    for (QWidget *w : readingOrder(container)) {
        // A control that takes focus is not searched further, so the inner line edit of a spin box
        // adds no stop of its own. Other containers are expanded in place, which keeps their
        // controls together.
        if (takesFocus(w))
            out << w;
        else
            collectControls(w, out);
    }
}

} // namespace

// Call it once the controls exist and have their positions, since the order is computed from
// geometry at that moment. Pairs are linked front to back, each starting from the control just
// placed.
void orderTabsByLayout(QWidget *page)
{
    QList<QWidget *> controls;
    collectControls(page, controls);
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void setSliderQuietly(QSlider *slider, int value)
{
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

void setSliderRangeQuietly(QSlider *slider, int minimum, int maximum)
{
    // A narrower range can also move the value: 50 becomes 20 under a range of 0 to 20. The
    // blocker silences that change as well as the range signal.
    const QSignalBlocker block(slider);
    slider->setRange(minimum, maximum);
}

void WrapButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws the button without its caption; the text is drawn afterwards so it can break
    // between any two characters, even where there are no spaces.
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
    // Keeps the low 24 bits: 0x1123456 becomes 0x123456.
    m_bgr = bgr & 0xFFFFFF;
    updateName();
    update();
}

void ColourPicker::setPurpose(const QString &purpose)
{
    m_purpose = purpose;
    updateName();
}

void ColourPicker::updateName()
{
    const QString hex = colourFromBgr(m_bgr).name();
    setAccessibleName(m_purpose.isEmpty() ? hex : m_purpose + u' ' + hex);
}

void ColourPicker::choose()
{
    const QColor c = QColorDialog::getColor(colourFromBgr(m_bgr), this);
    // Cancelling the dialog returns an invalid colour, which leaves the current one in place.
    if (c.isValid())
        setColour(bgrFromColour(c));
}

void ColourPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // The right margin of 13 leaves room for the arrow. At width 50 the swatch covers x 2 to 36
    // and the arrow x 40 to 46.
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
    // Without this a child label would not paint the palette's Window colour, which is how
    // setColour shows the sample.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setColour(0);
}

void ColourSample::setColour(int bgr)
{
    // Sampled ten times a second, and mostly the same colour.
    if ((bgr & 0xFFFFFF) == m_bgr)
        return;
    m_bgr = bgr & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, colourFromBgr(m_bgr));
    setPalette(p);
    nameColour();
}

void ColourSample::setPurpose(const QString &purpose)
{
    m_purpose = purpose;
    nameColour();
}

void ColourSample::nameColour()
{
    const QString hex = colourFromBgr(m_bgr).name();
    setAccessibleName(m_purpose.isEmpty() ? hex : m_purpose + u' ' + hex);
}

PicturePreview::PicturePreview(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
}

void PicturePreview::setPictureBytes(const QByteArray &bytes)
{
    // Reset first, so empty or undecodable bytes end in a cleared preview rather than the previous
    // picture.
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
    // Scales from the kept original, so repeated resizing does not degrade it. A 400×100 picture
    // in an 80×40 area becomes 80×20.
    setPixmap(m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Widgets of other types, and null, are left alone. The rich editor also gets plain text, so
// markup appears literally.
void setControlText(QWidget *w, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlainText(lfBreaks(text));
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
        rich->setPlainText(lfBreaks(text));
}

} // namespace hv
