/*
 * Sizes, moves and sets the opacity of the clock window. Each of the four axes pairs a slider with
 * a box: a moved slider writes the box, and a changed box text sets the slider quietly and applies
 * the number to the live window. The default and restore buttons change the window, boxes and
 * sliders but store nothing; saveWindow writes the four box texts. Opacity stands apart, with no
 * live preview: its text goes to the configuration and the clock only when saved.
 */
#include "settings/windowpage.h"

#include "clockwindow/mainwindow.h"
#include "core/configfile.h"
#include "core/platform/dialogs.h"
#include "core/textutil.h"
#include "settings/controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace hv {

namespace {
// The position group's "默认" has always put the window at 500, not at a new file's 510.
constexpr int defaultLeft = 500;

// A slider of the size or position group with its box and label: width, height, left, top.
struct AxisRow {
    int y;
    const char16_t *slider, *box;
    int boxX, boxY;
    const char16_t *label, *caption, *spokenName;
};
// The constructor picks rows by index, so their order is fixed: width, height, left, top.
const AxisRow axisRows[] = {
    {20, u"滑块条3", u"编辑框1", 252, 21, u"宽度标签", u"宽度", u"窗口宽度"},
    {55, u"滑块条4", u"编辑框2", 251, 56, u"高度标签", u"高度", u"窗口高度"},
    {20, u"滑块条1", u"编辑框9", 251, 21, u"X标签", u" X", u"窗口左边 X"},
    {55, u"滑块条2", u"编辑框10", 251, 57, u"Y标签", u" Y", u"窗口上边 Y"},
};

// "默认" and "还原" of the size group, then of the position group.
struct ButtonRow {
    int y, height;
    const char16_t *name, *caption, *spokenName;
};
// Picked by index as well; swapping two rows would put a caption on the other button's action.
const ButtonRow buttonRows[] = {
    {20, 19, u"窗口大小默认", u"默认", u"窗口大小：默认"},
    {54, 20, u"窗口大小还原", u"还原", u"窗口大小：还原"},
    {20, 20, u"窗口移动默认", u"默认", u"窗口位置：默认"},
    {55, 20, u"窗口移动还原", u"还原", u"窗口位置：还原"},
};

QString s(const char16_t *t)
{
    return QString::fromUtf16(t);
}
} // namespace

WindowPage::WindowPage(const SettingsContext &context, QWidget *parent) : QWidget(parent), m_c(context)
{
    // The size follows a slider before its box does, the position after.
    auto axis = [this](QWidget *group, const AxisRow &r, QSlider *&slider, QLineEdit *&box,
                       void (WindowPage::*apply)(int), bool boxFirst) {
        // slider and box refer to the page's own pointers, so both are filled here before the
        // handlers below copy them.
        slider = spoken(control<QSlider>(group, s(r.slider), 5, r.y, 240, 24, Qt::Horizontal), s(r.spokenName));
        box = spoken(control<QLineEdit>(group, s(r.box), r.boxX, r.boxY, 40, 20), s(r.spokenName));
        control<QLabel>(group, s(r.label), 295, r.boxY + 2, 28, 16, s(r.caption));
        // Only a user's move reaches this: code sets slider positions with signals blocked.
        connect(slider, &QSlider::valueChanged, this, [this, box, apply, boxFirst](int v) {
            // For a width moved to 300, setWidth(300) runs first and the new text then runs it
            // again through the box handler. For a left edge the text comes first, and the direct
            // call repeats the move. If the box already shows the number, only the direct call
            // applies it.
            if (!boxFirst)
                (this->*apply)(v);
            box->setText(QString::number(v));
            if (boxFirst)
                (this->*apply)(v);
        });
        // Code that sets the text runs this too, exactly as typing would.
        connect(box, &QLineEdit::textChanged, this, [this, slider, apply](const QString &t) {
            // Quietly, or a clamped slider would overwrite the typing: with a maximum of 1920, a
            // typed 2500 leaves the slider at 1920 while 2500 is passed on to the window.
            setSliderQuietly(slider, toInt(t));
            (this->*apply)(toInt(t));
        });
    };
    auto button = [this](QWidget *group, const ButtonRow &b, void (WindowPage::*clicked)()) {
        auto *pushed = control<QPushButton>(group, s(b.name), 326, b.y, 40, b.height, s(b.caption));
        connect(spoken(pushed, s(b.spokenName)), &QPushButton::clicked, this, clicked);
    };
    auto *size = control<QGroupBox>(this, QStringLiteral("分组框3"), 9, 33, 376, 95, QStringLiteral("窗口大小调整"));
    axis(size, axisRows[0], m_width, m_widthBox, &WindowPage::setWidth, false);
    axis(size, axisRows[1], m_height, m_heightBox, &WindowPage::setHeight, false);
    button(size, buttonRows[0], &WindowPage::defaultSize);
    button(size, buttonRows[1], &WindowPage::restoreSize);
    auto *place = control<QGroupBox>(this, QStringLiteral("分组框4"), 8, 134, 376, 95, QStringLiteral("窗口移动"));
    axis(place, axisRows[2], m_left, m_leftBox, &WindowPage::setLeft, true);
    axis(place, axisRows[3], m_top, m_topBox, &WindowPage::setTop, true);
    button(place, buttonRows[2], &WindowPage::defaultPosition);
    button(place, buttonRows[3], &WindowPage::restorePosition);

    auto *save = control<QPushButton>(this, QStringLiteral("窗口保存"), 297, 241, 70, 35, QStringLiteral("窗口保存"));
    connect(save, &QPushButton::clicked, this, &WindowPage::saveWindow);

    auto *alpha = control<QGroupBox>(this, QStringLiteral("分组框10"), 8, 232, 248, 47, QStringLiteral("窗口透明度"));
    control<QLabel>(alpha, QStringLiteral("标签27"), 8, 19, 84, 16, QStringLiteral("窗口透明度→"));
    m_opacity = spoken(control<QComboBox>(alpha, QStringLiteral("透明度组合框"), 93, 18, 50, 18),
                       QStringLiteral("窗口透明度"));
    // Editable, so that setCurrentText can show a stored value that is not in the list; a fixed
    // list would ignore it.
    m_opacity->setEditable(true);
    m_opacity->addItems({QStringLiteral("250"), QStringLiteral("230"), QStringLiteral("200"), QStringLiteral("180"),
                         QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("80"),
                         QStringLiteral("50"), QStringLiteral("20")});
    // Stands only until loadOpacity puts the stored text here.
    m_opacity->setCurrentText(freshText(key::Opacity));
    auto *saveAlpha = spoken(
        control<QPushButton>(alpha, QStringLiteral("透明度保存"), 153, 12, 80, 29, QStringLiteral("←保存透明度")),
        QStringLiteral("保存透明度"));
    connect(saveAlpha, &QPushButton::clicked, this, &WindowPage::saveOpacity);
}

// Only one side changes; the other is read from the live window, not from its box.
void WindowPage::setWidth(int w)
{
    m_c.main.setSize(w, m_c.main.height());
}

void WindowPage::setHeight(int h)
{
    m_c.main.setSize(m_c.main.width(), h);
}

void WindowPage::setLeft(int x)
{
    m_c.main.setPosition(x, m_c.main.y());
}

void WindowPage::setTop(int y)
{
    m_c.main.setPosition(m_c.main.x(), y);
}

// Writing a box runs its handler, so loading also positions the window, at the place it already
// has. A clock at x 2500 on a screen 1920 wide keeps 2500 in the box while the slider stops at
// 1920.
void WindowPage::loadPosition(const QSize &screen)
{
    const QPoint at = m_c.main.pos();
    setSliderRangeQuietly(m_left, 0, screen.width());
    setSliderQuietly(m_left, at.x());
    m_leftBox->setText(QString::number(at.x()));
    setSliderRangeQuietly(m_top, 0, screen.height());
    setSliderQuietly(m_top, at.y());
    m_topBox->setText(QString::number(at.y()));
}

void WindowPage::loadSize(const QSize &screen)
{
    // Taken once before the boxes change, because each new text resizes the window through its
    // handler.
    const QSize now = m_c.main.size();
    setSliderRangeQuietly(m_width, m_width->minimum(), screen.width());
    setSliderRangeQuietly(m_height, m_height->minimum(), screen.height());
    m_widthBox->setText(QString::number(now.width()));
    m_heightBox->setText(QString::number(now.height()));
    setSliderQuietly(m_width, now.width());
    setSliderQuietly(m_height, now.height());
}

// Shows the stored text without applying it to the clock.
void WindowPage::loadOpacity()
{
    m_opacity->setCurrentText(m_c.config.text(key::Opacity));
}

// Sizes the window in one step; through the boxes alone it would first take the new width with the
// old height.
void WindowPage::defaultSize()
{
    const int defaultWidth = freshValue(key::WindowWidth), defaultHeight = freshValue(key::WindowHeight);
    m_c.main.setSize(defaultWidth, defaultHeight);
    m_widthBox->setText(QString::number(defaultWidth));
    m_heightBox->setText(QString::number(defaultHeight));
    setSliderQuietly(m_width, defaultWidth);
    setSliderQuietly(m_height, defaultHeight);
}

void WindowPage::restoreSize()
{
    // The window and sliders take the stored numbers, while the boxes show the stored text itself.
    const ConfigFile &cfg = m_c.config;
    m_c.main.setSize(cfg.value(key::WindowWidth), cfg.value(key::WindowHeight));
    m_widthBox->setText(cfg.text(key::WindowWidth));
    m_heightBox->setText(cfg.text(key::WindowHeight));
    setSliderQuietly(m_width, cfg.value(key::WindowWidth));
    setSliderQuietly(m_height, cfg.value(key::WindowHeight));
}

void WindowPage::defaultPosition()
{
    const int defaultTop = freshValue(key::WindowY);
    // The direct call is needed even though the boxes apply their texts: if the clock was dragged
    // to 700 while the box still reads 500, writing "500" again raises no textChanged and would
    // move nothing.
    m_c.main.setPosition(defaultLeft, defaultTop);
    m_leftBox->setText(QString::number(defaultLeft));
    m_topBox->setText(QString::number(defaultTop));
    setSliderQuietly(m_left, defaultLeft);
    setSliderQuietly(m_top, defaultTop);
}

void WindowPage::restorePosition()
{
    const ConfigFile &cfg = m_c.config;
    m_c.main.setPosition(cfg.value(key::WindowX), cfg.value(key::WindowY));
    setSliderQuietly(m_left, cfg.value(key::WindowX));
    setSliderQuietly(m_top, cfg.value(key::WindowY));
    m_leftBox->setText(cfg.text(key::WindowX));
    m_topBox->setText(cfg.text(key::WindowY));
}

// Writes all four values at each press, so saving a new position also stores the size shown in the
// boxes.
void WindowPage::saveWindow()
{
    // The boxes, not the live window: a later drag of the clock is not what the user set here.
    m_c.config.write(key::WindowX, m_leftBox->text());
    m_c.config.write(key::WindowY, m_topBox->text());
    m_c.config.write(key::WindowWidth, m_widthBox->text());
    m_c.config.write(key::WindowHeight, m_heightBox->text());
}

// The text is stored before the clock is told, so the value is kept even when the message says
// that it cannot be seen with the transparent background now chosen.
void WindowPage::saveOpacity()
{
    const QString text = m_opacity->currentText();
    const int alpha = toInt(text);
    m_c.config.write(key::Opacity, text);
    if (m_c.main.modes().opacitySaved(alpha))
        m_c.dialogs.message(QStringLiteral("现在已选择背景透明无法体现出来"));
}

} // namespace hv
