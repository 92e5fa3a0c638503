/*
 * Builds the page at fixed positions, then moves values between its controls, the stored
 * configuration and the clock window. The constructor creates and connects the controls; the load
 * methods fill them from the config later. Edits to sizes, shape and city wait for saveGeneral,
 * and edits to colours for saveColours, which pass the values to both the clock window and the
 * config. Three actions do not wait: a default-colour button recolours the clock, the picture
 * button stores its path, and the start-up box changes the system entry. Constant tables describe
 * the repeated controls, whose arrays are indexed by table position or Element.
 */
#include "settings/appearancepage.h"

#include "clockwindow/clockfaceelement.h"
#include "clockwindow/mainwindow.h"
#include "core/configfile.h"
#include "core/platform/autostart.h"
#include "core/platform/dialogs.h"
#include "core/platform/programdir.h"
#include "core/platform/screenpixel.h"
#include "core/textutil.h"
#include "settings/controls.h"
#include "ui/colour.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace hv {

namespace {

// One font size box with its hint. The position in fontRows sets only the creation order; the box
// is filed in m_fontBoxes under its Element value, so that value must stay below the array's 6
// slots.
struct FontRow {
    Element element;
    int y;
    const char16_t *boxName, *hintName, *hint, *spokenName;
};
const FontRow fontRows[] = {
    {Element::Time, 18, u"时间字号编辑框", u"标签17", u"时间1-50 默认40", u"时间字号"},
    {Element::Date, 38, u"日期字号编辑框", u"标签10", u"日期1-20 默认13", u"日期字号"},
    {Element::Weekday, 59, u"星期字号编辑框", u"标签11", u"星期1-20 默认12", u"星期字号"},
    {Element::Lunar, 80, u"农历字号编辑框", u"标签12", u"农历1-20 默认12", u"农历字号"},
    {Element::Weather, 101, u"天气字号编辑框", u"标签6", u"天气1-12 默认9", u"天气字号"},
    {Element::Memo, 122, u"备忘录字号编辑框", u"标签19", u"备忘录1-30 默认12", u"备忘录字号"},
};

// The value is what the config stores and setShape receives. Table position matters too:
// m_shapes[i] is the button of shapeChoices[i], and loading and saving both pair them by that
// index.
struct ShapeChoice {
    int value;
    int x;
    const char16_t *name, *caption, *spokenName;
};
const ShapeChoice shapeChoices[] = {
    {storedshape::Rectangle, 8, u"单选框7", u"矩形", u"窗口形状：矩形"},
    {storedshape::RoundCorners, 68, u"单选框8", u"圆角", u"窗口形状：圆角"},
    {storedshape::FoldedCorner, 124, u"单选框9", u"折角", u"窗口形状：折角"},
};

// The tables keep bare UTF-16 literals, read up to their terminating null; a QString is made only
// when a control is built.
QString s(const char16_t *t)
{
    return QString::fromUtf16(t);
}

} // namespace

// The row without an element is the window background, so a missing element is a valid case here,
// not an error.
Key<Form::Number> AppearancePage::Row::key() const
{
    return element ? colourKey(*element) : key::BackgroundColour;
}

// The row index is shared by m_pickers, m_rowLabels, m_pickRadios and the order list in
// saveColours, so moving a row means revising that list. Row 0 must keep a pick radio button,
// because buildColours checks it without a null test.
const std::array<AppearancePage::Row, 7> &AppearancePage::rows()
{
    static const std::array<Row, 7> r{{
        {13, u"标签7", u"时间颜色", u"颜色选择器1", u"按钮3", Element::Time, u"单选框1"},
        {34, u"标签8", u"日期颜色", u"颜色选择器2", u"按钮4", Element::Date, u"单选框2"},
        {55, u"标签9", u"星期颜色", u"颜色选择器3", u"按钮5", Element::Weekday, u"单选框3"},
        {76, u"标签23", u"农历颜色", u"颜色选择器5", u"按钮15", Element::Lunar, u"单选框12"},
        {97, u"标签18", u"背景颜色", u"颜色选择器4", u"按钮13", std::nullopt, u"单选框10"},
        {118, u"标签4", u"天气颜色", u"颜色选择器6", u"按钮14", Element::Weather, nullptr},
        {139, u"标签5", u"备忘录色", u"颜色选择器7", u"按钮2", Element::Memo, nullptr},
    }};
    return r;
}

AppearancePage::AppearancePage(const SettingsContext &context, QWidget *parent) : QWidget(parent), m_c(context)
{
    buildFonts();
    buildShape();
    buildColours();
    buildCity();

    auto *save = spoken(
        control<QPushButton>(this, QStringLiteral("常规保存"), 268, 254, 120, 29, QStringLiteral("←字号界面天气保存")),
        QStringLiteral("保存字号、界面与天气城市"));
    connect(save, &QPushButton::clicked, this, &AppearancePage::saveGeneral);

    m_autostart = control<QCheckBox>(this, QStringLiteral("开机启动选择框"), 194, 261, 72, 16,
                                     QStringLiteral("开机启动"));
    // The clicked signal comes from the user, not from setChecked, so neither loadAutostart nor
    // the corrections inside toggleAutostart set off another round.
    connect(m_autostart, &QCheckBox::clicked, this, &AppearancePage::toggleAutostart);

    // The timer is created stopped. After setSampling(true) it reads the pixel every 100 ms, until
    // setSampling(false).
    m_sampleTimer = named(new QTimer(this), QStringLiteral("时钟2"));
    m_sampleTimer->setInterval(100);
    connect(m_sampleTimer, &QTimer::timeout, this, &AppearancePage::sampleColour);
}

void AppearancePage::setSampling(bool on)
{
    if (on)
        m_sampleTimer->start();
    else
        m_sampleTimer->stop();
}

void AppearancePage::buildFonts()
{
    auto *box = control<QGroupBox>(this, QStringLiteral("分组框2"), 6, 27, 180, 164, QStringLiteral("字号——字形"));
    for (const FontRow &r : fontRows) {
        m_fontBoxes[size_t(r.element)] = spoken(control<QLineEdit>(box, s(r.boxName), 7, r.y, 32, 18), s(r.spokenName));
        // The first hint stops short of the italic check box beside it.
        control<QLabel>(box, s(r.hintName), 41, r.y + 1, r.element == Element::Time ? 92 : 136, 16, s(r.hint));
    }
    m_italic = spoken(control<QCheckBox>(box, QStringLiteral("选择框5"), 134, 21, 44, 16, QStringLiteral("倾斜")),
                      QStringLiteral("时间倾斜"));
    control<QLabel>(box, QStringLiteral("标签13"), 3, 143, 174, 16, QStringLiteral("注:字号超出最大范围会无法显示"));
}

void AppearancePage::buildShape()
{
    auto *box = control<QGroupBox>(this, QStringLiteral("分组框1"), 6, 197, 180, 86, QStringLiteral("界面——背景图"));
    auto *group = new QButtonGroup(box);
    for (size_t i = 0; i < std::size(shapeChoices); ++i) {
        const ShapeChoice &c = shapeChoices[i];
        m_shapes[i] = spoken(control<QRadioButton>(box, s(c.name), c.x, 18, 44, 16, s(c.caption)), s(c.spokenName));
        group->addButton(m_shapes[i]);
    }
    // The window opens with none checked when the stored shape is unknown.
    group->setExclusive(true);
    m_preview = spoken(control<PicturePreview>(box, QStringLiteral("画板1"), 5, 35, 85, 45),
                       QStringLiteral("背景图预览"));
    m_pictureOn = control<QCheckBox>(box, QStringLiteral("选择框6"), 95, 37, 80, 16, QStringLiteral("使用背景图"));
    auto *open = control<QPushButton>(box, QStringLiteral("打开底图"), 94, 55, 80, 24, QStringLiteral("打开背景图"));
    connect(open, &QPushButton::clicked, this, &AppearancePage::openPicture);
}

void AppearancePage::buildColours()
{
    auto *box = control<QGroupBox>(this, QStringLiteral("分组框7"), 191, 26, 195, 185, QStringLiteral("字体颜色"));
    auto *picks = new QButtonGroup(box);
    for (size_t i = 0; i < rows().size(); ++i) {
        const Row &r = rows()[i];
        m_rowLabels[i] = control<QLabel>(box, s(r.labelName), 1, r.y + 1, 53, 16, s(r.caption));
        m_pickers[i] = control<ColourPicker>(box, s(r.pickerName), 56, r.y, 50, 18);
        m_pickers[i]->setPurpose(s(r.caption));
        auto *def = spoken(control<QPushButton>(box, s(r.defaultName), i + 1 == rows().size() ? 108 : 107, r.y, 32, 18,
                                                QStringLiteral("默认")),
                           s(r.caption) + QStringLiteral("：默认"));
        // Puts the default colour on the clock at once and in the picker; this page writes it to
        // the config only in saveColours. The index is captured by value because the loop variable
        // is gone by the time of the click.
        connect(def, &QPushButton::clicked, this, [this, i] {
            applyColour(rows()[i], freshValue(rows()[i].key()));
            m_pickers[i]->setColour(freshValue(rows()[i].key()));
        });
        // The weather and memo rows have a null pickName and leave a null in m_pickRadios, which
        // pickColour has to test for.
        if (r.pickName) {
            m_pickRadios[i] = spoken(
                control<QRadioButton>(box, s(r.pickName), 143, r.y, 50, 18, QStringLiteral("取色")),
                s(r.caption) + QStringLiteral("：取色"));
            picks->addButton(m_pickRadios[i]);
        }
    }
    // Gives pickColour a target before the user has chosen a row.
    m_pickRadios[0]->setChecked(true);
    m_sample = control<ColourSample>(box, QStringLiteral("图片框1"), 4, 159, 52, 20);
    m_sample->setPurpose(QStringLiteral("指针下的颜色"));
    control<QLabel>(box, QStringLiteral("标签1"), 59, 165, 88, 14, QStringLiteral("Ctrl+Enter选色"));
    auto *save = control<WrapButton>(box, QStringLiteral("色系保存"), 150, 147, 37, 33, QStringLiteral("颜色保存"));
    connect(save, &QPushButton::clicked, this, &AppearancePage::saveColours);
}

void AppearancePage::buildCity()
{
    auto *box = control<QGroupBox>(this, QStringLiteral("分组框9"), 192, 212, 195, 35, QStringLiteral("设置天气城市"));
    control<QLabel>(box, QStringLiteral("标签3"), 9, 17, 100, 16, QStringLiteral("请输入市县级城市"));
    // Lower and flatter than designed, so the box stays inside the group's frame.
    m_city = spoken(control<QLineEdit>(box, QStringLiteral("输入城市编辑框"), 112, 11, 75, 21),
                    QStringLiteral("天气城市"));
}

void AppearancePage::loadAutostart()
{
    m_autostart->setChecked(m_c.config.value(key::Autostart));
}

void AppearancePage::loadColours()
{
    for (size_t i = 0; i < rows().size(); ++i)
        m_pickers[i]->setColour(m_c.config.value(rows()[i].key()));
}

// A stored value outside shapeChoices changes no button; if none is checked at saving, saveGeneral
// leaves the stored shape as it is.
void AppearancePage::loadShape()
{
    const int shape = m_c.config.value(key::Shape);
    for (size_t i = 0; i < std::size(shapeChoices); ++i)
        if (shapeChoices[i].value == shape)
            m_shapes[i]->setChecked(true);
}

// Shows each size as stored text rather than a parsed number, the counterpart of saveGeneral
// writing the box's text as typed.
void AppearancePage::loadFontSizes()
{
    for (Element e : {Element::Date, Element::Weekday, Element::Lunar, Element::Time, Element::Weather, Element::Memo})
        m_fontBoxes[size_t(e)]->setText(m_c.config.text(fontSizeKey(e)));
}

void AppearancePage::loadItalic()
{
    m_italic->setChecked(m_c.config.value(key::TimeItalic));
}

// Runs whether or not the picture is switched on, so the chosen file can be seen before it is
// enabled. An empty path gives empty bytes, which clear the preview.
void AppearancePage::loadPreviewPicture()
{
    const QString path = m_c.config.text(key::BackgroundPicture);
    m_preview->setPictureBytes(path.isEmpty() ? QByteArray() : readFileBytes(path));
}

void AppearancePage::loadPictureOn()
{
    m_pictureOn->setChecked(m_c.config.value(key::BackgroundPictureOn));
}

void AppearancePage::loadCity()
{
    m_city->setText(m_c.config.text(key::City));
}

// Each step takes effect as it is reached: shape, sizes and italic, picture, then city. The city
// check can end the save early, so it stands after everything that does not depend on it.
void AppearancePage::saveGeneral()
{
    const ConfigFile &cfg = m_c.config;
    for (size_t i = 0; i < std::size(shapeChoices); ++i) {
        if (m_shapes[i]->isChecked()) {
            cfg.setValue(key::Shape, shapeChoices[i].value);
            m_c.main.setShape(shapeChoices[i].value);
        }
    }
    // The clock gets a number and the config gets the text as typed: "12.7" sets size 12 and is
    // written as "12.7", while an empty box sets 0 and writes an empty text.
    auto saveSize = [&](Element e) {
        const QString text = m_fontBoxes[size_t(e)]->text();
        m_c.main.setElementFontSize(e, toInt(text));
        cfg.write(fontSizeKey(e), text);
    };
    saveSize(Element::Time);
    m_c.main.setTimeItalic(m_italic->isChecked());
    cfg.setValue(key::TimeItalic, m_italic->isChecked());
    for (Element e : {Element::Weekday, Element::Date, Element::Lunar, Element::Weather, Element::Memo})
        saveSize(e);

    if (m_pictureOn->isChecked()) {
        // The stored path, which only the picture button sets, is the one applied.
        const QString path = cfg.text(key::BackgroundPicture);
        m_c.main.setBackgroundPicture(path.isEmpty() ? QByteArray() : readFileBytes(path));
        cfg.setValue(key::BackgroundPictureOn, true);
    } else {
        // Only the switch is stored as off. The picture path stays in the config, so checking the
        // box and saving again brings the same file back.
        m_c.main.setBackgroundPicture({});
        cfg.setValue(key::BackgroundPictureOn, false);
    }

    const QString city = m_city->text();
    // The cityKnown hook is optional; without it any name is accepted. A rejected name returns
    // before the city is written or the weather refreshed, while the settings handled above stay
    // applied and stored.
    if (m_c.cityKnown && !m_c.cityKnown(city)) {
        m_c.dialogs.message(QStringLiteral("未找到此城市！"), Dialogs::Buttons::Ok, Dialogs::Icon::Error);
        return;
    }
    // Written before refreshWeather, so a refresh that reads the config finds the new name.
    cfg.write(key::City, city);
    m_c.main.refreshWeather();
    if (m_c.showWeatherLine)
        m_c.showWeatherLine();
}

// Writes no config itself; storing is left to the caller, which lets the default buttons show a
// colour without saving it.
void AppearancePage::applyColour(const Row &row, int bgr)
{
    if (row.element)
        m_c.main.setElementColour(*row.element, bgr);
    else
        m_c.main.setBackgroundColour(bgr);
}

// Applies and stores the colour of each picker, changed or not. The list holds row indexes, so 4
// before 3 puts the background ahead of the lunar date; a row left out of it would be neither
// applied nor stored.
void AppearancePage::saveColours()
{
    // Stored in this order: time, date, weekday, background, lunar, weather, memo.
    static const int order[] = {0, 1, 2, 4, 3, 5, 6};
    for (int i : order) {
        const int bgr = m_pickers[size_t(i)]->colour();
        applyColour(rows()[size_t(i)], bgr);
        m_c.config.setValue(rows()[size_t(i)].key(), bgr);
    }
    // Called once, after all seven colours are applied and stored, not halfway through the set.
    m_c.main.modes().coloursSaved();
}

// The path is stored immediately, but this page changes the clock's background only when
// saveGeneral runs with the picture box checked and reads the path back from the config.
void AppearancePage::openPicture()
{
    const QString path = m_c.dialogs.openFile(QString());
    if (path.isEmpty())
        return; // cancelled: the preview and the stored path stay
    m_preview->setPictureBytes(readFileBytes(path));
    m_c.config.write(key::BackgroundPicture, path);
}

// When clicked arrives the box already shows its new state, so isChecked tells what the user asked
// for. If the system entry cannot be changed, the box is put back and the config is left
// untouched.
void AppearancePage::toggleAutostart()
{
    if (m_autostart->isChecked()) {
        if (!m_c.autostart.enable()) {
            m_autostart->setChecked(false);
            m_c.dialogs.message(QStringLiteral("无法写入开机启动项，开机启动未开启。"), Dialogs::Buttons::Ok,
                                Dialogs::Icon::Error);
            return;
        }
        // Written only after enable has succeeded, so the config does not claim a start-up entry
        // that could not be made.
        m_c.config.setValue(key::Autostart, true);
    } else {
        // Removed first: a stored "关" must not stand beside an entry that still starts the program.
        if (!m_c.autostart.disable()) {
            m_autostart->setChecked(true);
            m_c.dialogs.message(QStringLiteral("无法删除开机启动项，开机启动仍然开启。"), Dialogs::Buttons::Ok,
                                Dialogs::Icon::Error);
            return;
        }
        m_c.config.setValue(key::Autostart, false);
    }
}

void AppearancePage::sampleColour()
{
    m_sample->setColour(bgrFromColour(m_c.pixel.underPointer()));
}

// Copies the sampled colour to the row whose radio button is checked. Only the page changes; the
// clock and the config wait for saveColours.
void AppearancePage::pickColour()
{
    // The pixel under the pointer at the keypress, not the one of the last tick.
    sampleColour();
    for (size_t i = 0; i < rows().size(); ++i) {
        // The null test must come before isChecked, for the rows without a radio button.
        if (!m_pickRadios[i] || !m_pickRadios[i]->isChecked())
            continue;
        const int bgr = m_sample->colour();
        m_pickers[i]->setColour(bgr);
        // The caption takes the picked colour too, showing it as text. Starting from the label's
        // own palette keeps its other colours.
        QPalette p = m_rowLabels[i]->palette();
        p.setColor(QPalette::WindowText, colourFromBgr(bgr));
        m_rowLabels[i]->setPalette(p);
    }
}

} // namespace hv
