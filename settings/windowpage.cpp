/*
 * Builds the settings page for the clock window's size, place and opacity, and ties each slider to
 * a text box showing the same number. Slider moves and box edits go straight to the main window
 * through four small setters, while the config file is written only by the two save slots. Code
 * sets sliders with their signals blocked but leaves the boxes' signals on, so a changed box text
 * carries its number to both the slider and the window. The load methods fill the controls from
 * the live window and the stored opacity; the default and restore slots push new values to window,
 * boxes and sliders alike.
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
} // namespace

// Creates the controls first and connects them last. Size and position are not read here; they
// arrive through loadSize and loadPosition.
WindowPage::WindowPage(const SettingsContext &context, QWidget *parent) : QWidget(parent), m_c(context)
{
    auto *size = control<QGroupBox>(this, QStringLiteral("分组框3"), 9, 33, 376, 95, QStringLiteral("窗口大小调整"));
    m_width = spoken(control<QSlider>(size, QStringLiteral("滑块条3"), 5, 20, 240, 24, Qt::Horizontal),
                     QStringLiteral("窗口宽度"));
    m_widthBox = spoken(control<QLineEdit>(size, QStringLiteral("编辑框1"), 252, 21, 40, 20),
                        QStringLiteral("窗口宽度"));
    control<QLabel>(size, QStringLiteral("宽度标签"), 295, 23, 28, 16, QStringLiteral("宽度"));
    m_height = spoken(control<QSlider>(size, QStringLiteral("滑块条4"), 5, 55, 240, 24, Qt::Horizontal),
                      QStringLiteral("窗口高度"));
    m_heightBox = spoken(control<QLineEdit>(size, QStringLiteral("编辑框2"), 251, 56, 40, 20),
                         QStringLiteral("窗口高度"));
    control<QLabel>(size, QStringLiteral("高度标签"), 295, 58, 28, 16, QStringLiteral("高度"));
    auto *sizeDefault = spoken(
        control<QPushButton>(size, QStringLiteral("窗口大小默认"), 326, 20, 40, 19, QStringLiteral("默认")),
        QStringLiteral("窗口大小：默认"));
    auto *sizeRestore = spoken(
        control<QPushButton>(size, QStringLiteral("窗口大小还原"), 326, 54, 40, 20, QStringLiteral("还原")),
        QStringLiteral("窗口大小：还原"));

    auto *place = control<QGroupBox>(this, QStringLiteral("分组框4"), 8, 134, 376, 95, QStringLiteral("窗口移动"));
    m_left = spoken(control<QSlider>(place, QStringLiteral("滑块条1"), 5, 20, 240, 24, Qt::Horizontal),
                    QStringLiteral("窗口左边 X"));
    m_leftBox = spoken(control<QLineEdit>(place, QStringLiteral("编辑框9"), 251, 21, 40, 20),
                       QStringLiteral("窗口左边 X"));
    control<QLabel>(place, QStringLiteral("X标签"), 295, 23, 28, 16, QStringLiteral(" X"));
    m_top = spoken(control<QSlider>(place, QStringLiteral("滑块条2"), 5, 55, 240, 24, Qt::Horizontal),
                   QStringLiteral("窗口上边 Y"));
    m_topBox = spoken(control<QLineEdit>(place, QStringLiteral("编辑框10"), 251, 57, 40, 20),
                      QStringLiteral("窗口上边 Y"));
    control<QLabel>(place, QStringLiteral("Y标签"), 295, 59, 28, 16, QStringLiteral(" Y"));
    auto *placeDefault = spoken(
        control<QPushButton>(place, QStringLiteral("窗口移动默认"), 326, 20, 40, 20, QStringLiteral("默认")),
        QStringLiteral("窗口位置：默认"));
    auto *placeRestore = spoken(
        control<QPushButton>(place, QStringLiteral("窗口移动还原"), 326, 55, 40, 20, QStringLiteral("还原")),
        QStringLiteral("窗口位置：还原"));

    auto *save = control<QPushButton>(this, QStringLiteral("窗口保存"), 297, 241, 70, 35, QStringLiteral("窗口保存"));

    auto *alpha = control<QGroupBox>(this, QStringLiteral("分组框10"), 8, 232, 248, 47, QStringLiteral("窗口透明度"));
    control<QLabel>(alpha, QStringLiteral("标签27"), 8, 19, 84, 16, QStringLiteral("窗口透明度→"));
    m_opacity = spoken(control<QComboBox>(alpha, QStringLiteral("透明度组合框"), 93, 18, 50, 18),
                       QStringLiteral("窗口透明度"));
    // Editable, so the list is only a set of suggestions. It also lets setCurrentText show a value
    // that is not in the list, which a non-editable combo box would ignore.
    m_opacity->setEditable(true);
    m_opacity->addItems({QStringLiteral("250"), QStringLiteral("230"), QStringLiteral("200"), QStringLiteral("180"),
                         QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("80"),
                         QStringLiteral("50"), QStringLiteral("20")});
    // Shows the value of a fresh file until loadOpacity puts the stored one in its place.
    m_opacity->setCurrentText(freshText(key::Opacity));
    auto *saveAlpha = spoken(
        control<QPushButton>(alpha, QStringLiteral("透明度保存"), 153, 12, 80, 29, QStringLiteral("←保存透明度")),
        QStringLiteral("保存透明度"));

    // Only a user's move reaches these: code sets slider positions with signals blocked.
    connect(m_width, &QSlider::valueChanged, this, [this](int v) {
        // The new box text runs the box's own handler, which sets the slider quietly and calls
        // setWidth again with the same number. A drag to 300 therefore sets the width to 300 twice
        // and ends there, because the quiet slider update emits nothing.
        setWidth(v);
        m_widthBox->setText(QString::number(v));
    });
    connect(m_height, &QSlider::valueChanged, this, [this](int v) {
        setHeight(v);
        m_heightBox->setText(QString::number(v));
    });
    connect(m_left, &QSlider::valueChanged, this, [this](int v) {
        // Here the box comes first, so its handler has already passed the new x on when setLeft
        // repeats it.
        m_leftBox->setText(QString::number(v));
        setLeft(v);
    });
    connect(m_top, &QSlider::valueChanged, this, [this](int v) {
        m_topBox->setText(QString::number(v));
        setTop(v);
    });
    // Code that sets these texts runs them too, exactly as typing would.
    connect(m_widthBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        // The window gets the number from the text, not from the slider, so the slider's range
        // does not limit it. Each keystroke counts: typing 300 into an empty box calls setWidth
        // with 3, 30 and 300.
        setSliderQuietly(m_width, toInt(t));
        setWidth(toInt(t));
    });
    connect(m_heightBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        setSliderQuietly(m_height, toInt(t));
        setHeight(toInt(t));
    });
    connect(m_leftBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        setSliderQuietly(m_left, toInt(t));
        setLeft(toInt(t));
    });
    connect(m_topBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        setSliderQuietly(m_top, toInt(t));
        setTop(toInt(t));
    });
    connect(sizeDefault, &QPushButton::clicked, this, &WindowPage::defaultSize);
    connect(sizeRestore, &QPushButton::clicked, this, &WindowPage::restoreSize);
    connect(placeDefault, &QPushButton::clicked, this, &WindowPage::defaultPosition);
    connect(placeRestore, &QPushButton::clicked, this, &WindowPage::restorePosition);
    connect(save, &QPushButton::clicked, this, &WindowPage::saveWindow);
    connect(saveAlpha, &QPushButton::clicked, this, &WindowPage::saveOpacity);
}

void WindowPage::setWidth(int w)
{
    // The window takes both dimensions in one call, so the one not being edited is read back from
    // the live window. setHeight, setLeft and setTop work the same way.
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

void WindowPage::loadPosition(const QSize &screen)
{
    // Copied before any box changes, because the box handlers below call setLeft and setTop on
    // this same window.
    const QPoint at = m_c.main.pos();
    // The range must come before the value. QSlider clamps to its range, so with the default 0 to
    // 99 an x of 500 would end up at 99.
    setSliderRangeQuietly(m_left, 0, screen.width());
    setSliderQuietly(m_left, at.x());
    m_leftBox->setText(QString::number(at.x()));
    setSliderRangeQuietly(m_top, 0, screen.height());
    setSliderQuietly(m_top, at.y());
    m_topBox->setText(QString::number(at.y()));
}

void WindowPage::loadSize(const QSize &screen)
{
    const QSize now = m_c.main.size();
    // Only the upper end follows the screen; the slider keeps the minimum it already has.
    setSliderRangeQuietly(m_width, m_width->minimum(), screen.width());
    setSliderRangeQuietly(m_height, m_height->minimum(), screen.height());
    m_widthBox->setText(QString::number(now.width()));
    m_heightBox->setText(QString::number(now.height()));
    // A box whose text did not change emits no textChanged, so its handler cannot be relied on to
    // move the slider. Setting the sliders here covers that case.
    setSliderQuietly(m_width, now.width());
    setSliderQuietly(m_height, now.height());
}

void WindowPage::loadOpacity()
{
    // Nothing is connected to the combo box's text, so showing the stored value changes neither
    // the window nor the file.
    m_opacity->setCurrentText(m_c.config.text(key::Opacity));
}

void WindowPage::defaultSize()
{
    const int defaultWidth = freshValue(key::WindowWidth), defaultHeight = freshValue(key::WindowHeight);
    // Both dimensions go in together before the boxes change. Each box handler pairs its own
    // number with the window's other dimension, which by then has been given its new value.
    m_c.main.setSize(defaultWidth, defaultHeight);
    m_widthBox->setText(QString::number(defaultWidth));
    m_heightBox->setText(QString::number(defaultHeight));
    setSliderQuietly(m_width, defaultWidth);
    setSliderQuietly(m_height, defaultHeight);
}

void WindowPage::restoreSize()
{
    // Goes back to what the config holds now, dropping edits that were not saved. The window and
    // sliders take the numbers, the boxes the stored text itself.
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
    // The sliders may come before the boxes here, since the box handlers only set them again from
    // the same stored entries.
    setSliderQuietly(m_left, cfg.value(key::WindowX));
    setSliderQuietly(m_top, cfg.value(key::WindowY));
    m_leftBox->setText(cfg.text(key::WindowX));
    m_topBox->setText(cfg.text(key::WindowY));
}

// Writes the four texts as they stand in the boxes, without passing them through toInt.
void WindowPage::saveWindow()
{
    // The boxes, not the live window: a later drag of the clock is not what the user set here.
    m_c.config.write(key::WindowX, m_leftBox->text());
    m_c.config.write(key::WindowY, m_topBox->text());
    m_c.config.write(key::WindowWidth, m_widthBox->text());
    m_c.config.write(key::WindowHeight, m_heightBox->text());
}

void WindowPage::saveOpacity()
{
    const QString text = m_opacity->currentText();
    const int alpha = toInt(text);
    // Stored before the mode is told, so the value is in the file even when the message below
    // appears. The file gets the text, opacitySaved the number; its result decides whether the
    // message is shown.
    m_c.config.write(key::Opacity, text);
    if (m_c.main.modes().opacitySaved(alpha))
        m_c.dialogs.message(QStringLiteral("现在已选择背景透明无法体现出来"));
}

} // namespace hv
