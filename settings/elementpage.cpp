/*
 * Moves the elements of the clock face one at a time, with the result visible on the clock at
 * once. A radio button sets m_selected, and the sliders and boxes act on that element alone. The
 * box texts are the hub: a slider writes its box, and a changed text, set by code as well, places
 * the element, moves the slider quietly and enables the save button. savePlace alone writes to the
 * configuration, and only for the selected element.
 */
#include "settings/elementpage.h"

#include "clockwindow/clockfaceelement.h"
#include "clockwindow/mainwindow.h"
#include "core/configfile.h"
#include "core/textutil.h"
#include "settings/controls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace hv {

namespace {

struct Choice {
    Element element;
    const char16_t *name, *caption;
    int x, y, width;
};
const Choice choices[] = {
    {Element::Time, u"时间单选框", u"时间", 94, 25, 48},     {Element::Date, u"日期单选框", u"日期", 152, 25, 48},
    {Element::Weekday, u"星期单选框", u"星期", 206, 25, 48}, {Element::Lunar, u"农历单选框", u"农历", 261, 25, 48},
    {Element::Weather, u"天气单选框", u"天气", 94, 48, 48},  {Element::Memo, u"备忘录单选框", u"备忘录", 152, 48, 62},
};

} // namespace

ElementPage::ElementPage(const SettingsContext &context, QWidget *parent) : QWidget(parent), m_c(context)
{
    auto *box = control<QGroupBox>(this, QStringLiteral("分组框8"), 10, 26, 376, 256, QString());
    auto *group = new QButtonGroup(box);
    for (const Choice &c : choices) {
        auto *r = spoken(control<QRadioButton>(box, QString::fromUtf16(c.name), c.x, c.y, c.width, 16,
                                               QString::fromUtf16(c.caption)),
                         QStringLiteral("调整%1的位置").arg(QString::fromUtf16(c.caption)));
        group->addButton(r);
        m_radios[size_t(c.element)] = r;
        // setChecked does not raise clicked, so select can check the button itself without being
        // called again.
        connect(r, &QRadioButton::clicked, this, [this, e = c.element] { select(e); });
    }
    // Matches the initial m_selected. The sliders and boxes that select fills do not exist yet, so
    // the button is only checked here.
    m_radios[size_t(Element::Time)]->setChecked(true);

    m_top = spoken(control<QSlider>(box, QStringLiteral("滑块条6"), 7, 18, 24, 220, Qt::Vertical),
                   QStringLiteral("配件上下位置 Y"));
    m_top->setInvertedAppearance(true); // 0 at the top: down moves the element down
    control<QLabel>(box, QStringLiteral("标签22"), 33, 20, 56, 16, QStringLiteral("←调上下"));
    m_left = spoken(control<QSlider>(box, QStringLiteral("滑块条5"), 92, 104, 270, 24, Qt::Horizontal),
                    QStringLiteral("配件左右位置 X"));
    control<QLabel>(box, QStringLiteral("标签21"), 40, 108, 52, 16, QStringLiteral("调左右→"));
    m_topBox = spoken(control<QLineEdit>(box, QStringLiteral("编辑框12"), 152, 149, 48, 24),
                      QStringLiteral("配件上下位置 Y"));
    control<QLabel>(box, QStringLiteral("标签16"), 88, 153, 62, 16, QStringLiteral("上下位置Y"));
    m_leftBox = spoken(control<QLineEdit>(box, QStringLiteral("编辑框11"), 216, 148, 48, 24),
                       QStringLiteral("配件左右位置 X"));
    control<QLabel>(box, QStringLiteral("标签15"), 275, 151, 62, 16, QStringLiteral("X左右位置"));
    auto *restore = spoken(
        control<QPushButton>(box, QStringLiteral("配件还原"), 320, 24, 48, 24, QStringLiteral("还原")),
        QStringLiteral("全部配件位置：还原"));
    auto *defaults = spoken(
        control<QPushButton>(box, QStringLiteral("配件默认"), 320, 56, 48, 24, QStringLiteral("默认")),
        QStringLiteral("全部配件位置：默认"));
    m_save = spoken(control<QPushButton>(box, QStringLiteral("配件保存"), 270, 208, 91, 35, QStringLiteral("依次保存")),
                    QStringLiteral("保存所选配件的位置"));
    auto *note = control<QLabel>(box, QStringLiteral("标签20"), 41, 181, 326, 24,
                                 QStringLiteral("注意：每设好一个都需要点一次保存，否则会有个别不生效"));
    note->setWordWrap(true);

    // The box shows the place read back from the element, not v. A changed text then runs the box
    // handler below, which places the element again and enables the save button.
    connect(m_left, &QSlider::valueChanged, this, [this](int v) {
        setLeft(v);
        m_leftBox->setText(QString::number(m_c.main.element(m_selected)->x()));
    });
    connect(m_top, &QSlider::valueChanged, this, [this](int v) {
        setTop(v);
        m_topBox->setText(QString::number(m_c.main.element(m_selected)->y()));
    });
    // Runs for setText as well as for typing. The slider follows quietly: with a maximum of 1920,
    // a typed 2500 stops it at 1920, and its valueChanged would pull the element back and
    // overwrite the text.
    connect(m_leftBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        setLeft(toInt(t));
        setSliderQuietly(m_left, toInt(t));
        m_save->setEnabled(true);
    });
    connect(m_topBox, &QLineEdit::textChanged, this, [this](const QString &t) {
        setTop(toInt(t));
        setSliderQuietly(m_top, toInt(t));
        m_save->setEnabled(true);
    });
    connect(defaults, &QPushButton::clicked, this, &ElementPage::defaultPlaces);
    connect(restore, &QPushButton::clicked, this, &ElementPage::restorePlaces);
    connect(m_save, &QPushButton::clicked, this, &ElementPage::savePlace);
}

void ElementPage::setLeft(int x)
{
    m_c.main.setElementPlace(m_selected, x, m_c.main.element(m_selected)->y());
}

void ElementPage::setTop(int y)
{
    m_c.main.setElementPlace(m_selected, m_c.main.element(m_selected)->x(), y);
}

// Needs Time to be the selected element, as it is while the window is being built: the texts set
// here run the box handlers, which place m_selected.
void ElementPage::loadTimePlace(const QSize &screen)
{
    // Ranges come before values because a slider clamps: with Qt's initial maximum of 99, an x of
    // 300 would end at 99.
    setSliderRangeQuietly(m_left, 0, screen.width());
    setSliderRangeQuietly(m_top, 0, screen.height());
    const QPoint at = m_c.main.element(Element::Time)->pos();
    setSliderQuietly(m_left, at.x());
    setSliderQuietly(m_top, at.y());
    m_leftBox->setText(QString::number(at.x()));
    m_topBox->setText(QString::number(at.y()));
}

void ElementPage::disableSave()
{
    m_save->setEnabled(false);
}

void ElementPage::select(Element e)
{
    // Must precede the box texts. With Time at (10, 20) and Date at (30, 40), choosing Date writes
    // 30 and places Date where it already is; with the old selection the handler would move Time
    // to (30, 20).
    m_selected = e;
    m_radios[size_t(e)]->setChecked(true);
    const QPoint at = m_c.main.element(e)->pos();
    setSliderQuietly(m_left, at.x());
    setSliderQuietly(m_top, at.y());
    m_leftBox->setText(QString::number(at.x()));
    m_topBox->setText(QString::number(at.y()));
    // Unchanged texts raise no change; the selection still counts as an edit.
    m_save->setEnabled(true);
}

// Moves the elements on the clock but stores nothing. savePlace then keeps just the selected one,
// so the others must be selected and saved in turn.
void ElementPage::defaultPlaces()
{
    for (const Choice &c : choices)
        m_c.main.setElementPlace(c.element, freshValue(xKey(c.element)), freshValue(yKey(c.element)));
    const QPoint at(freshValue(xKey(m_selected)), freshValue(yKey(m_selected)));
    setSliderQuietly(m_left, at.x());
    setSliderQuietly(m_top, at.y());
    m_leftBox->setText(QString::number(at.x()));
    m_topBox->setText(QString::number(at.y()));
    m_save->setEnabled(true);
}

void ElementPage::restorePlaces()
{
    const ConfigFile &cfg = m_c.config;
    for (Element e : allElements)
        m_c.main.setElementPlace(e, cfg.value(xKey(e)), cfg.value(yKey(e)));
    setSliderQuietly(m_left, cfg.value(xKey(m_selected)));
    setSliderQuietly(m_top, cfg.value(yKey(m_selected)));
    m_leftBox->setText(cfg.text(xKey(m_selected)));
    m_topBox->setText(cfg.text(yKey(m_selected)));
    m_save->setEnabled(true);
}

// Stores the box texts as they stand, without a pass through int.
void ElementPage::savePlace()
{
    m_c.config.write(xKey(m_selected), m_leftBox->text());
    m_c.config.write(yKey(m_selected), m_topBox->text());
    m_save->setEnabled(false);
}

} // namespace hv
