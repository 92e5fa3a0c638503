// The settings window on the real clock window, with fake platform parts.
#include "clockwindow/clockfaceelement.h"
#include "clockwindow/mainwindow.h"
#include "core/configfile.h"
#include "core/platform/fake/fakeautostart.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakeinstancelock.h"
#include "core/platform/fake/fakescreenpixel.h"
#include "core/platform/fake/faketrayicon.h"
#include "core/textutil.h"
#include "settings/appearancepage.h"
#include "settings/controls.h"
#include "settings/settingsopener.h"
#include "settings/settingswindow.h"
#include "ui/colour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace hv;

namespace {

// A stand-in for the alarm subsystem's page, which fills itself.
QWidget *timedStandIn()
{
    return new QWidget;
}

// Every key of the default file, in its order.
QStringList allKeys()
{
    // Lines without an equals sign, such as the section header, are skipped. The name is what
    // stands before the first equals sign, so a line k=v=w gives k.
    QStringList keys;
    for (const QString &line : fromGbk(ConfigFile::defaultConfigText()).split(QStringLiteral("\r\n")))
        if (line.contains(u'='))
            keys << line.section(u'=', 0, 0);
    return keys;
}

// One clock window with its settings file and its fakes, built afresh for each test. The order of
// the members matters: config takes its path from dir, so dir comes first, and main stands after
// the config, clock and tray it was built on, so it is destroyed before them. A settings window
// made by open() is held in a local declared after the fixture and therefore goes first of all.
struct Fixture {
    QTemporaryDir dir;
    ConfigFile config{dir.path() + QStringLiteral("/install.ini")};
    FakeClock clock{QDateTime(QDate(2020, 4, 6), QTime(12, 0, 0))};
    FakeTrayIcon tray;
    FakeDialogs dialogs;
    FakeAutostart autostart;
    FakeScreenPixel pixel;
    std::unique_ptr<MainWindow> main;
    // The texts passed to the city lookup, in the order they came, so a test can check both the
    // name and the number of lookups.
    QStringList cityLookups;
    // What the lookup answers to any text. It is read when the lookup is called, so a test may
    // change it at any time before the save.
    bool cityFound = true;
    // Counts the clock window's refreshWeatherRequested signals, while weatherShown counts calls
    // of the last callback in the context. A successful change of city is expected to raise both.
    int weatherRefreshes = 0;
    int weatherShown = 0;

    // The edit runs after the defaults are written and before the window is built and started, so
    // start-up already works with the edited values. A default-constructed std::function is false
    // and is skipped.
    explicit Fixture(const std::function<void(const ConfigFile &)> &edit = {})
    {
        config.writeDefaults();
        if (edit)
            edit(config);
        main = std::make_unique<MainWindow>(config, clock, tray);
        // Connected before runStartup, so a request raised during start-up would be counted too.
        // The expected 0 and 1 in the city tests therefore also say that start-up raises none.
        QObject::connect(main.get(), &MainWindow::refreshWeatherRequested, [this] { ++weatherRefreshes; });
        FakeInstanceLock lock;
        runStartup(*main, config, lock, dialogs);
        main->show(); // as the application does after a start with a settings file
    }
    // The values are given by position, so their order must match the fields of SettingsContext.
    // Both lambdas capture this fixture by pointer: it must stay in place and outlive the windows
    // that were given the context.
    SettingsContext context()
    {
        return {*main,
                config,
                clock,
                dialogs,
                autostart,
                pixel,
                [this](const QString &city) {
                    cityLookups << city;
                    return cityFound;
                },
                [this] { ++weatherShown; }};
    }
    // The window is returned hidden and loads its controls from the file and the clock as they are
    // now. Tests that need the timer, the focus or a real layout show it themselves. Calling this
    // twice gives two independent windows over the same file.
    std::unique_ptr<SettingsWindow> open(QWidget *timed = nullptr)
    {
        return std::make_unique<SettingsWindow>(context(), timed);
    }
    // By the key's own text, so a wrong key in the program's table shows here.
    QString stored(const QString &key) const { return IniFile(config.path()).read(ConfigFile::section(), key); }
    // Writes past the program's own ConfigFile, with the key spelled out, as another writer of the
    // file would. QVERIFY leaves with a plain return on failure, which is why this helper returns
    // void.
    void store(const QString &key, const QString &text) const
    {
        QVERIFY(IniFile(config.path()).write(ConfigFile::section(), key, text));
    }
    // Reads the file anew for each key, so it shows what was really stored. The keys come from the
    // default text, so a new setting is watched by the tests once it has a line there.
    QMap<QString, QString> snapshot() const
    {
        QMap<QString, QString> m;
        for (const QString &k : allKeys())
            m[k] = stored(k);
        return m;
    }
};

// Searches the whole tree below w by object name and type; a base class such as QWidget or
// QAbstractButton matches its subclasses too. A missing control ends the whole run with qFatal, so
// callers use the result without testing it for null.
template <class T> T *find(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}
QLineEdit *box(QWidget *w, const QString &name)
{
    return find<QLineEdit>(w, name);
}
QSlider *slider(QWidget *w, const QString &name)
{
    return find<QSlider>(w, name);
}
// Works for push buttons, check boxes and radio buttons alike. QAbstractButton::click does nothing
// on a disabled button, so a save button must be enabled before it is clicked here.
void click(QWidget *w, const QString &name)
{
    find<QAbstractButton>(w, name)->click();
}
// The number holds blue in the high byte and red in the low one. The default time colour 57472 is
// 0x00E080, which means red 0x80, green 0xE0 and blue 0.
int picker(QWidget *w, const QString &name)
{
    return find<ColourPicker>(w, name)->colour();
}
// Ctrl+Enter with the time row's pick button chosen, the window shown and active.
void pickIntoTheTimeRow(QWidget *w)
{
    // The wait is needed because the keys pick nothing in a window that is not active, which
    // colourSampleAndPick checks. The key goes to the window itself, not to a focused control.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    click(w, QStringLiteral("单选框10"));
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
}

// Both maps come from snapshot() and so hold the same keys, which makes walking one of them
// enough. The result is sorted, so an expected list has to be sorted before it is compared.
QStringList changedKeys(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    changed.sort();
    return changed;
}

using Action = std::function<void(Fixture &, SettingsWindow &)>;

} // namespace

// Lets an Action travel through a test table's column. The macro must stand at global scope, after
// the alias and outside the unnamed namespace, and before the first addColumn or QFETCH that uses
// the type.
Q_DECLARE_METATYPE(Action)

class SettingsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the tests through these slots. A slot whose name ends in _data fills the rows
    // for the slot of the same name without the ending, which then runs once for each row;
    // renaming one of the pair means renaming both.
    void layout();
    void loadShowsTheDefaultFile();
    void loadShowsTheLiveWindow();
    void loadShape_data();
    void loadShape();
    void loadMissingValues();
    void loadMemoLineBreaks_data();
    void loadMemoLineBreaks();
    void savesWriteExactlyTheirKeys_data();
    void savesWriteExactlyTheirKeys();
    void generalSaveApplies_data();
    void generalSaveApplies();
    void unknownCityKeepsTheStoredCity();
    void knownCityRefreshesWeather();
    void colourSaveAndColourKey_data();
    void colourSaveAndColourKey();
    void defaultColourButtons();
    void openPicture();
    void windowPagePreview();
    void opacitySave_data();
    void opacitySave();
    void elementPage();
    void elementRestoreKeepsTypedText();
    void autostart_data();
    void autostart();
    void colourSampleAndPick();
    void colourSampleRunsWhileShown();
    void openFromTheMenu();
    void escapeCloses_data();
    void escapeCloses();
    void focusStartsOnTheFirstControl();
    void tabOrderFollowsTheLayout_data();
    void tabOrderFollowsTheLayout();
};

void SettingsWindowTest::layout()
{
    Fixture f;
    auto w = f.open();
    w->show(); // the tab control lays its pages out when shown
    QCOMPARE(w->size(), QSize(399, 316));
    QCOMPARE(w->windowTitle(), QStringLiteral("设置"));
    PageSet *pages = find<PageSet>(w.get(), QStringLiteral("高级选择夹1"));
    QCOMPARE(pages->geometry(), QRect(0, 0, 392, 288));
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    // The blanks around the captions are part of the text, and the last caption has none. The
    // order matters as well, since other tests choose pages by index: 0 is the first page, 3 the
    // timed one and 5 the memo.
    QCOMPARE(captions, (QStringList{QStringLiteral(" 界面 "), QStringLiteral(" 窗口 "), QStringLiteral(" 配件 "),
                                    QStringLiteral(" 定时 "), QStringLiteral(" 关于 "), QStringLiteral("备忘录")}));
    QVERIFY(pages->tabBar()->font().bold());

    // Places are measured from the tab control's corner, header included, whatever the style.
    struct Place {
        const char16_t *name;
        QRect rect;
    };
    const Place places[] = {
        {u"常规保存", {268, 254, 120, 29}}, {u"分组框7", {191, 26, 195, 185}},     {u"图片框1", {195, 185, 52, 20}},
        {u"分组框3", {9, 33, 376, 95}},     {u"窗口保存", {297, 241, 70, 35}},     {u"配件保存", {280, 234, 91, 35}},
        {u"滑块条6", {17, 44, 24, 220}},    {u"时间字号编辑框", {13, 45, 32, 18}},
    };
    for (const Place &p : places) {
        QWidget *c = find<QWidget>(w.get(), QString::fromUtf16(p.name));
        // A control may stand inside a group box, where its own geometry is relative to that box.
        // Mapping its corner to the tab control gives places on one common scale.
        QCOMPARE(QRect(c->mapTo(pages, QPoint()), c->size()), p.rect);
        QCOMPARE(c->accessibleDescription(), c->objectName());
    }
    QCOMPARE(find<QTimer>(w.get(), QStringLiteral("时钟2"))->interval(), 100);
    // The timer runs here because the window was shown above; colourSampleRunsWhileShown checks
    // that it rests before that.
    QVERIFY(find<QTimer>(w.get(), QStringLiteral("时钟2"))->isActive());
    const QString about = find<QPlainTextEdit>(w.get(), QStringLiteral("编辑框13"))->toPlainText();
    QVERIFY(about.contains(QStringLiteral("版本：1.0.0")));
    QVERIFY2(about.endsWith(QStringLiteral("设置文件：") + f.config.path()), qPrintable(about));
    // An absent timed page still gives the page its place.
    QCOMPARE(pages->widget(3)->findChildren<QWidget *>().size(), 0);
}

void SettingsWindowTest::loadShowsTheDefaultFile()
{
    Fixture f;
    auto w = f.open();
    QVERIFY(find<QRadioButton>(w.get(), QStringLiteral("单选框7"))->isChecked());
    QVERIFY(!find<QCheckBox>(w.get(), QStringLiteral("选择框5"))->isChecked());
    QVERIFY(!find<QCheckBox>(w.get(), QStringLiteral("选择框6"))->isChecked());
    QVERIFY(!find<QCheckBox>(w.get(), QStringLiteral("开机启动选择框"))->isChecked());
    // Colours with blue in the high byte: 55512 below is 0x00D8D8, equal parts of red and green,
    // and 16777215 is 0xFFFFFF, white, which reads the same in either byte order.
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器1")), 57472);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器4")), 0);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器5")), 55512);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器6")), 16777215);
    QCOMPARE(box(w.get(), QStringLiteral("时间字号编辑框"))->text(), QStringLiteral("40"));
    QCOMPARE(box(w.get(), QStringLiteral("天气字号编辑框"))->text(), QStringLiteral("9"));
    QCOMPARE(box(w.get(), QStringLiteral("输入城市编辑框"))->text(), QStringLiteral("广州"));
    QCOMPARE(find<QComboBox>(w.get(), QStringLiteral("透明度组合框"))->currentText(), QStringLiteral("150"));
    QCOMPARE(find<QPlainTextEdit>(w.get(), QStringLiteral("编辑框_备忘录"))->toPlainText(),
             QStringLiteral("写入信息!!!"));
    QVERIFY(find<QRadioButton>(w.get(), QStringLiteral("单选框1"))->isChecked());
    QVERIFY(find<QRadioButton>(w.get(), QStringLiteral("时间单选框"))->isChecked());

    // The element page shows the time element where it stands, yet nothing is left to store.
    const QPoint time = f.main->element(Element::Time)->pos();
    QCOMPARE(time, QPoint(80, 13));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条5"))->value(), 80);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条6"))->value(), 13);
    QCOMPARE(box(w.get(), QStringLiteral("编辑框11"))->text(), QStringLiteral("80"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框12"))->text(), QStringLiteral("13"));
    // Filling the sliders and boxes while loading must not count as an edit, or the save button
    // would be enabled before the user has touched anything.
    QVERIFY(!find<QPushButton>(w.get(), QStringLiteral("配件保存"))->isEnabled());
    QCOMPARE(f.main->element(Element::Time)->pos(), time);
}

void SettingsWindowTest::loadShowsTheLiveWindow()
{
    Fixture f;
    // Dragged and resized after start-up: the page follows the window, not the file.
    f.main->move(623, 345);
    f.main->resize(377, 95);
    auto w = f.open();
    const QSize screen = f.main->screen()->size();
    // The two position sliders reach as far as the screen is wide and high, so the expected limits
    // are taken from the screen the test happens to run on and not written as numbers.
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条1"))->maximum(), screen.width());
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条2"))->maximum(), screen.height());
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条1"))->value(), 623);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条2"))->value(), 345);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条3"))->value(), 377);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条4"))->value(), 95);
    QCOMPARE(box(w.get(), QStringLiteral("编辑框9"))->text(), QStringLiteral("623"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框10"))->text(), QStringLiteral("345"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框1"))->text(), QStringLiteral("377"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框2"))->text(), QStringLiteral("95"));
    // Loading must not act on the clock: had a slider or box pushed a changed value back while it
    // was filled, the window would now stand elsewhere or have another size.
    QCOMPARE(f.main->geometry(), QRect(623, 345, 377, 95));
}

void SettingsWindowTest::loadShape_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked"); // empty: none
    QTest::newRow("rectangle") << "0"
                               << "单选框7";
    QTest::newRow("rounded") << "2"
                             << "单选框8";
    QTest::newRow("folded") << "19"
                            << "单选框9";
    // A number that belongs to no shape leaves the three buttons unchecked; it does not fall back
    // to the rectangle. Text that is no number does end at the rectangle, because it reads as 0.
    QTest::newRow("unknown") << "5"
                             << "";
    QTest::newRow("text") << "abc"
                          << "单选框7"; // reads as 0
    // The fraction is cut off, not rounded: 2.9 becomes 2, the rounded shape.
    QTest::newRow("fraction") << "2.9"
                              << "单选框8";
}

void SettingsWindowTest::loadShape()
{
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    Fixture f([&](const ConfigFile &c) { c.write(key::Shape, stored); });
    auto w = f.open();
    // The three buttons are checked against one name, so the test also sees a second button left
    // on. An empty name equals none of them and demands that all three are off.
    for (const char *name : {"单选框7", "单选框8", "单选框9"})
        QCOMPARE(find<QRadioButton>(w.get(), QString::fromUtf8(name))->isChecked(), checked == QString::fromUtf8(name));
}

void SettingsWindowTest::loadMissingValues()
{
    // Four values that are odd rather than absent. An empty autostart text ticks its box and an
    // empty colour reads as 0. The switches are read as numbers: 0.0 is zero and leaves the italic
    // box empty, while 3 is not zero and ticks the picture box.
    Fixture f([](const ConfigFile &c) {
        c.write(key::Autostart, QString());
        c.write(colourKey(Element::Time), QString());
        c.write(key::TimeItalic, QStringLiteral("0.0"));
        c.write(key::BackgroundPictureOn, QStringLiteral("3"));
    });
    auto w = f.open();
    QVERIFY(find<QCheckBox>(w.get(), QStringLiteral("开机启动选择框"))->isChecked());
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器1")), 0);
    QVERIFY(!find<QCheckBox>(w.get(), QStringLiteral("选择框5"))->isChecked());
    QVERIFY(find<QCheckBox>(w.get(), QStringLiteral("选择框6"))->isChecked());
}

void SettingsWindowTest::loadMemoLineBreaks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A value takes one line in the file, so a line break in the memo is stored as the two
    // characters #? and turned back on loading.
    QTest::newRow("two words") << "第一行#?第二行"
                               << "第一行\n第二行";
    QTest::newRow("ends in a break") << "备忘#?"
                                     << "备忘\n";
    QTest::newRow("two breaks") << "a#?#?b"
                                << "a\n\nb";
    // The two characters mark a break only side by side; with another one between them the text is
    // shown as it is.
    QTest::newRow("no break") << "#!?"
                              << "#!?";
}

void SettingsWindowTest::loadMemoLineBreaks()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Fixture f([&](const ConfigFile &c) { c.write(key::Memo, stored); });
    auto w = f.open(timedStandIn());
    QCOMPARE(find<QPlainTextEdit>(w.get(), QStringLiteral("编辑框_备忘录"))->toPlainText(), shown);
}

// Each row does one thing in the window and names the complete set of keys whose text may differ
// afterwards. A key written with the text it already had is not noticed, so an action has to
// choose values unlike the defaults.
void SettingsWindowTest::savesWriteExactlyTheirKeys_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("常规保存") << Action([](Fixture &, SettingsWindow &w) {
        click(&w, QStringLiteral("单选框8"));
        const char *boxes[] = {"时间字号编辑框", "日期字号编辑框", "星期字号编辑框",
                               "农历字号编辑框", "天气字号编辑框", "备忘录字号编辑框"};
        // The six boxes get 31 to 36 in turn. The time box, for one, held 40, so its key shows up
        // as changed.
        int size = 31;
        for (const char *b : boxes)
            box(&w, QString::fromUtf8(b))->setText(QString::number(size++));
        // Both boxes start unticked with the default file, so one click ticks each of them and
        // changes its stored text.
        click(&w, QStringLiteral("选择框5"));
        click(&w, QStringLiteral("选择框6"));
        box(&w, QStringLiteral("输入城市编辑框"))->setText(QStringLiteral("北京"));
        click(&w, QStringLiteral("常规保存"));
    }) << QStringList{"农历字号", "城市",     "备忘录字号", "天气字号",     "日期字号",
                      "时间倾斜", "时间字号", "星期字号",   "界面底图启用", "窗口形状"};
    QTest::newRow("色系保存") << Action([](Fixture &, SettingsWindow &w) {
        int c = 0x010203;
        // The step is added before the value is used, so the first picker gets 0x010314 and the
        // next 0x010425. No two pickers share a colour, and the save must store every one of the
        // seven colour keys below.
        for (ColourPicker *p : w.findChildren<ColourPicker *>())
            p->setColour(c += 0x111);
        click(&w, QStringLiteral("色系保存"));
    }) << QStringList{"农历颜色", "备忘录颜色", "天气颜色", "日期颜色", "时间颜色", "星期颜色", "界面底色"};
    QTest::newRow("窗口保存") << Action([](Fixture &, SettingsWindow &w) {
        box(&w, QStringLiteral("编辑框1"))->setText(QStringLiteral("321"));
        box(&w, QStringLiteral("编辑框2"))->setText(QStringLiteral("99"));
        box(&w, QStringLiteral("编辑框9"))->setText(QStringLiteral("12"));
        box(&w, QStringLiteral("编辑框10"))->setText(QStringLiteral("34"));
        click(&w, QStringLiteral("窗口保存"));
    }) << QStringList{"窗口位置x", "窗口位置y", "窗口宽度", "窗口高度"};
    QTest::newRow("透明度保存") << Action([](Fixture &, SettingsWindow &w) {
        find<QComboBox>(&w, QStringLiteral("透明度组合框"))->setCurrentText(QStringLiteral("200"));
        click(&w, QStringLiteral("透明度保存"));
    }) << QStringList{"窗口透明度"};
    QTest::newRow("配件保存") << Action([](Fixture &, SettingsWindow &w) {
        // The element has to be chosen before the boxes are filled, since choosing one puts that
        // element's own place, here 155 and 79, into them and would overwrite what was typed.
        click(&w, QStringLiteral("农历单选框"));
        box(&w, QStringLiteral("编辑框11"))->setText(QStringLiteral("7"));
        box(&w, QStringLiteral("编辑框12"))->setText(QStringLiteral("8"));
        click(&w, QStringLiteral("配件保存"));
    }) << QStringList{"农历位置x", "农历位置y"};
    QTest::newRow("保存备忘录") << Action([](Fixture &, SettingsWindow &w) {
        find<QPlainTextEdit>(&w, QStringLiteral("编辑框_备忘录"))->setPlainText(QStringLiteral("新的"));
        click(&w, QStringLiteral("保存备忘录"));
    }) << QStringList{"备忘录"};
    QTest::newRow("打开底图") << Action([](Fixture &f, SettingsWindow &w) {
        // Queues the answer for the next file dialog. No such file is created here: the path is
        // stored even when there is no picture to load from it.
        f.dialogs.files << f.dir.filePath(QStringLiteral("pic.png"));
        click(&w, QStringLiteral("打开底图"));
    }) << QStringList{"界面底图"};
    QTest::newRow("开机启动") << Action([](Fixture &, SettingsWindow &w) {
        click(&w, QStringLiteral("开机启动选择框"));
    }) << QStringList{"开机启动"};
    // These buttons and the two sliders act on the clock and on the controls for preview. The file
    // must stay as it was until a save button is pressed, so the expected list is empty.
    QTest::newRow("默认 and 还原 store nothing") << Action([](Fixture &, SettingsWindow &w) {
        for (const char *b : {"按钮2", "按钮3", "按钮4", "按钮5", "按钮13", "按钮14", "按钮15", "窗口大小默认",
                              "窗口移动默认", "配件默认", "窗口大小还原", "窗口移动还原", "配件还原"})
            click(&w, QString::fromUtf8(b));
        slider(&w, QStringLiteral("滑块条5"))->setValue(123);
        slider(&w, QStringLiteral("滑块条3"))->setValue(222);
    }) << QStringList{};
}

void SettingsWindowTest::savesWriteExactlyTheirKeys()
{
    QFETCH(Action, action);
    QFETCH(QStringList, keys);
    Fixture f;
    auto w = f.open(timedStandIn());
    // Taken after the window was opened, so that the comparison covers the action alone and not
    // anything done by start-up or loading.
    const auto before = f.snapshot();
    action(f, *w);
    // The rows list their keys in a readable order, while changedKeys returns them sorted.
    keys.sort();
    QCOMPARE(changedKeys(before, f.snapshot()), keys);
}

void SettingsWindowTest::generalSaveApplies_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("points");
    QTest::newRow("whole") << "48" << 48;
    // The face uses the whole part, 48, while the file keeps the typed text 48.9, as the test
    // checks through stored().
    QTest::newRow("fraction truncated") << "48.9" << 48;
    // Digits typed with a Chinese input method count as digits: ３６ gives 36 points, and the file
    // keeps the wide form.
    QTest::newRow("full-width digits") << QStringLiteral("３６") << 36;
}

void SettingsWindowTest::generalSaveApplies()
{
    QFETCH(QString, typed);
    QFETCH(int, points);
    Fixture f;
    auto w = f.open();
    box(w.get(), QStringLiteral("时间字号编辑框"))->setText(typed);
    click(w.get(), QStringLiteral("单选框9"));
    click(w.get(), QStringLiteral("选择框5"));
    // Typing changes nothing on the face until the button is pressed.
    QCOMPARE(f.main->element(Element::Time)->font().pointSize(), 40);
    click(w.get(), QStringLiteral("常规保存"));
    QCOMPARE(f.main->element(Element::Time)->font().pointSize(), points);
    QCOMPARE(f.stored(QStringLiteral("时间字号")), typed);
    QCOMPARE(f.main->shape(), 19);
    QCOMPARE(f.config.text(key::Shape), QStringLiteral("19"));
    QVERIFY(f.main->element(Element::Time)->font().italic());
    QCOMPARE(f.config.text(key::TimeItalic), QStringLiteral("1"));

    // The second round goes the other way: an unticked box must write 0 and make the face upright
    // again, not merely leave the key alone.
    click(w.get(), QStringLiteral("选择框5"));
    click(w.get(), QStringLiteral("常规保存"));
    QVERIFY(!f.main->element(Element::Time)->font().italic());
    QCOMPARE(f.config.text(key::TimeItalic), QStringLiteral("0"));
}

void SettingsWindowTest::unknownCityKeepsTheStoredCity()
{
    Fixture f;
    // The lookup now refuses any text. The save must then ask once, show one error and leave the
    // city and the weather untouched, yet still store the other fields, here the date size.
    f.cityFound = false;
    auto w = f.open();
    box(w.get(), QStringLiteral("输入城市编辑框"))->setText(QStringLiteral("北京市"));
    box(w.get(), QStringLiteral("日期字号编辑框"))->setText(QStringLiteral("15"));
    click(w.get(), QStringLiteral("常规保存"));
    QCOMPARE(f.cityLookups, QStringList{QStringLiteral("北京市")});
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("未找到此城市！")});
    QCOMPARE(f.dialogs.shown.first().icon, Dialogs::Icon::Error);
    QCOMPARE(f.config.text(key::City), QStringLiteral("广州"));
    QCOMPARE(f.weatherRefreshes, 0);
    QCOMPARE(f.weatherShown, 0);
    // The rest of the save stands.
    QCOMPARE(f.stored(QStringLiteral("日期字号")), QStringLiteral("15"));
}

void SettingsWindowTest::knownCityRefreshesWeather()
{
    Fixture f;
    auto w = f.open();
    // The lookup accepts any text by default, so this shows what the save does with an accepted
    // city: the text is stored as typed, even when it is made of digits, and the weather is
    // requested once and shown once.
    box(w.get(), QStringLiteral("输入城市编辑框"))->setText(QStringLiteral("1012801"));
    click(w.get(), QStringLiteral("常规保存"));
    QCOMPARE(f.config.text(key::City), QStringLiteral("1012801"));
    QCOMPARE(f.weatherRefreshes, 1);
    QCOMPARE(f.weatherShown, 1);
    QVERIFY(f.dialogs.shown.isEmpty());
}

void SettingsWindowTest::colourSaveAndColourKey_data()
{
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<bool>("colourKey");
    QTest::newRow("on") << "开" << true;
    // An empty text counts as on, so the colour key is used unless the file says 关.
    QTest::newRow("on, any text but 关") << "" << true;
    QTest::newRow("off") << "关" << false;
}

void SettingsWindowTest::colourSaveAndColourKey()
{
    QFETCH(QString, transparent);
    QFETCH(bool, colourKey);
    Fixture f;
    auto w = f.open();
    // Written after the window was opened, so the save has to read this setting at the moment of
    // the click; a value remembered from loading would give the wrong mode in some of the rows.
    f.config.write(key::BackgroundTransparent, transparent);
    // 0x123456 is 1193046 in decimal, the form in which the file holds colours. The 65280 given to
    // the date is 0x00FF00, pure green, which is the same in either byte order.
    find<ColourPicker>(w.get(), QStringLiteral("颜色选择器4"))->setColour(0x123456);
    find<ColourPicker>(w.get(), QStringLiteral("颜色选择器2"))->setColour(65280);
    click(w.get(), QStringLiteral("色系保存"));
    QCOMPARE(f.main->backgroundBgr(), 0x123456);
    QCOMPARE(f.config.text(key::BackgroundColour), QStringLiteral("1193046"));
    QCOMPARE(f.main->element(Element::Date)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(f.main->modes().state().kind == LayeredState::Kind::ColourKey, colourKey);
}

void SettingsWindowTest::defaultColourButtons()
{
    Fixture f;
    auto w = f.open();
    // With red in the low byte, 0x0000FF is pure red on the face and 255 in the file.
    find<ColourPicker>(w.get(), QStringLiteral("颜色选择器6"))->setColour(0x0000FF);
    click(w.get(), QStringLiteral("色系保存"));
    QCOMPARE(f.main->element(Element::Weather)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    click(w.get(), QStringLiteral("按钮14"));
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器6")), 16777215);
    QCOMPARE(f.main->element(Element::Weather)->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The default button has already turned picker and face white, yet the file still holds the
    // saved red: the default is stored by the next save and not by the button.
    QCOMPARE(f.stored(QStringLiteral("天气颜色")), QStringLiteral("255"));
    // Changes the clock without going through the page, so the button below has to set the clock's
    // own background back to 0 and not just the picker.
    f.main->setBackgroundColour(0x00FF00);
    click(w.get(), QStringLiteral("按钮13"));
    QCOMPARE(f.main->backgroundBgr(), 0);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器4")), 0);
}

void SettingsWindowTest::openPicture()
{
    Fixture f;
    auto w = f.open();
    const QString pic = f.dir.filePath(QStringLiteral("底图.png"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The preview has to load the file, so a real picture is written first; the size and colour of
    // it do not matter to the test.
    QVERIFY(img.save(pic));
    auto *preview = find<PicturePreview>(w.get(), QStringLiteral("画板1"));

    // With no file queued the fake dialog answers as if the user had cancelled, which must leave
    // both the preview and the stored path empty.
    click(w.get(), QStringLiteral("打开底图")); // cancelled
    QVERIFY(!preview->hasPicture());
    QCOMPARE(f.config.text(key::BackgroundPicture), QString());

    f.dialogs.files << pic;
    click(w.get(), QStringLiteral("打开底图"));
    QVERIFY(preview->hasPicture());
    QCOMPARE(f.config.text(key::BackgroundPicture), pic);
    // One entry for each dialog opened so far, the cancelled one included; both were opened with
    // an empty filter.
    QCOMPARE(f.dialogs.filters, (QStringList{QString(), QString()}));

    click(w.get(), QStringLiteral("打开底图")); // cancelled again: the choice stays
    QVERIFY(preview->hasPicture());
    QCOMPARE(f.config.text(key::BackgroundPicture), pic);

    // Choosing a picture does not switch it on. That is the check box's part, and since it is
    // unticked, the general save stores 0 while the chosen path stays in the file.
    click(w.get(), QStringLiteral("常规保存")); // 选择框6 unchecked
    QCOMPARE(f.config.text(key::BackgroundPictureOn), QStringLiteral("0"));

    // A new opening previews the stored picture.
    auto again = f.open();
    QVERIFY(find<PicturePreview>(again.get(), QStringLiteral("画板1"))->hasPicture());
}

void SettingsWindowTest::windowPagePreview()
{
    Fixture f;
    auto w = f.open();
    // From here to the check of the stored width, each control is changed from one side, slider or
    // box, and the test looks at the other side and at the clock. The two must follow each other
    // without storing anything.
    slider(w.get(), QStringLiteral("滑块条3"))->setValue(300); // as a drag would
    QCOMPARE(f.main->width(), 300);
    QCOMPARE(box(w.get(), QStringLiteral("编辑框1"))->text(), QStringLiteral("300"));
    box(w.get(), QStringLiteral("编辑框2"))->setText(QStringLiteral("120"));
    QCOMPARE(f.main->height(), 120);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条4"))->value(), 120);
    slider(w.get(), QStringLiteral("滑块条2"))->setValue(77);
    QCOMPARE(f.main->y(), 77);
    QCOMPARE(box(w.get(), QStringLiteral("编辑框10"))->text(), QStringLiteral("77"));
    box(w.get(), QStringLiteral("编辑框9"))->setText(QStringLiteral("250"));
    QCOMPARE(f.main->pos(), QPoint(250, 77));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条1"))->value(), 250);
    QCOMPARE(f.config.text(key::WindowWidth), QStringLiteral("400")); // nothing stored yet

    // The default buttons move or resize the clock at once and refill the controls. Position and
    // size are separate: this one leaves the width and height to the button below.
    click(w.get(), QStringLiteral("窗口移动默认"));
    QCOMPARE(f.main->pos(), QPoint(500, 10));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框9"))->text(), QStringLiteral("500"));
    click(w.get(), QStringLiteral("窗口大小默认"));
    QCOMPARE(f.main->size(), QSize(400, 110));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条3"))->value(), 400);

    // The file now differs from the window. Restoring reads it again: the clock goes to x 33, with
    // the fraction cut off, while the box shows the text as stored, 33.8. The height 90 is read by
    // the other restore button.
    f.config.write(key::WindowX, QStringLiteral("33.8"));
    f.config.write(key::WindowHeight, QStringLiteral("90"));
    click(w.get(), QStringLiteral("窗口移动还原"));
    QCOMPARE(f.main->pos(), QPoint(33, 10));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框9"))->text(), QStringLiteral("33.8"));
    click(w.get(), QStringLiteral("窗口大小还原"));
    QCOMPARE(f.main->size(), QSize(400, 90));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条4"))->value(), 90);

    // The boxes are stored, not a later drag of the clock.
    f.main->move(5, 5);
    click(w.get(), QStringLiteral("窗口保存"));
    QCOMPARE(f.config.text(key::WindowX), QStringLiteral("33.8"));
    QCOMPARE(f.config.text(key::WindowY), QStringLiteral("10"));
}

// The rows cover what the save must respect: click-through stays as the file has it, and with a
// transparent background the colour key stays in force. In that last case the user is told that
// the opacity cannot be seen.
void SettingsWindowTest::opacitySave_data()
{
    QTest::addColumn<QString>("clickThrough");
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("expectClickThrough");
    QTest::addColumn<QStringList>("messages");
    // The enum values travel through the table as int, a type Qt Test can store and print as it
    // is; the test converts the actual kind the same way.
    const int alpha = int(LayeredState::Kind::Alpha), key = int(LayeredState::Kind::ColourKey);
    QTest::newRow("plain") << "关"
                           << "关"
                           << "80" << alpha << false << QStringList{};
    QTest::newRow("click-through kept") << "开"
                                        << "关"
                                        << "80" << alpha << true << QStringList{};
    QTest::newRow("background transparent") << "关"
                                            << "开"
                                            << "200" << key << false << QStringList{"现在已选择背景透明无法体现出来"};
}

void SettingsWindowTest::opacitySave()
{
    QFETCH(QString, clickThrough);
    QFETCH(QString, transparent);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(bool, expectClickThrough);
    QFETCH(QStringList, messages);
    Fixture f;
    auto w = f.open();
    // Set after the window was opened, so the save must take both modes from the file when the
    // button is pressed.
    f.config.write(key::ClickThrough, clickThrough);
    f.config.write(key::BackgroundTransparent, transparent);
    // Remembered before the save, because saving an opacity changes the current state and the file
    // but not the opacity noted at start-up.
    const int startup = f.main->modes().startupOpacity();
    find<QComboBox>(w.get(), QStringLiteral("透明度组合框"))->setCurrentText(typed);
    click(w.get(), QStringLiteral("透明度保存"));
    const LayeredState &s = f.main->modes().state();
    QCOMPARE(int(s.kind), kind);
    QCOMPARE(s.clickThrough, expectClickThrough);
    // The typed number is the alpha itself and not a percentage: 80 gives alpha 80. Under the
    // colour key the alpha is not compared, though the typed text must still reach the file.
    if (s.kind == LayeredState::Kind::Alpha)
        QCOMPARE(s.alpha, typed.toInt());
    QCOMPARE(f.config.text(key::Opacity), typed);
    QCOMPARE(f.dialogs.texts(), messages);
    QCOMPARE(f.main->modes().startupOpacity(), startup);
}

void SettingsWindowTest::elementPage()
{
    Fixture f;
    auto w = f.open();
    auto *save = find<QPushButton>(w.get(), QStringLiteral("配件保存"));
    auto *lunar = f.main->element(Element::Lunar);

    // The time element is the one chosen at first. Typing moves it at once and enables the save
    // button, and saving disables the button again.
    box(w.get(), QStringLiteral("编辑框11"))->setText(QStringLiteral("90"));
    QCOMPARE(f.main->element(Element::Time)->x(), 90);
    QVERIFY(save->isEnabled());
    click(w.get(), QStringLiteral("配件保存"));
    QVERIFY(!save->isEnabled());

    click(w.get(), QStringLiteral("农历单选框"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框11"))->text(), QStringLiteral("155"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框12"))->text(), QStringLiteral("79"));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条5"))->value(), 155);
    // Choosing another element enables the save button by itself, although the element has not
    // moved and the boxes show the place it already had.
    QVERIFY(save->isEnabled());
    QCOMPARE(lunar->pos(), QPoint(155, 79));

    // The slider stops at 0 while the element goes to -50. The slider's stop must not travel back
    // into the box or the element, which is why the saved text further down is still -50.
    box(w.get(), QStringLiteral("编辑框11"))->setText(QStringLiteral("-50"));
    QCOMPARE(lunar->x(), -50);
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条5"))->value(), 0);
    // The slider's upper end is the screen's height, so an element can be pushed beyond the
    // clock's own edge. The box has to follow the drag.
    slider(w.get(), QStringLiteral("滑块条6"))->setValue(slider(w.get(), QStringLiteral("滑块条6"))->maximum());
    QCOMPARE(lunar->y(), f.main->screen()->size().height());
    QCOMPARE(box(w.get(), QStringLiteral("编辑框12"))->text(), QString::number(lunar->y()));
    click(w.get(), QStringLiteral("配件保存"));
    QCOMPARE(f.stored(QStringLiteral("农历位置x")), QStringLiteral("-50"));

    click(w.get(), QStringLiteral("日期单选框"));
    // Text that is no number reads as 0 and moves the element there at once.
    box(w.get(), QStringLiteral("编辑框11"))->setText(QStringLiteral("abc"));
    QCOMPARE(f.main->element(Element::Date)->x(), 0);
    // Moves an element that is not the chosen one. The default button must bring back the memo and
    // the time as well as the chosen date, while the boxes show the date's place, 10 and 80.
    f.main->setElementPlace(Element::Memo, 300, 300);
    click(w.get(), QStringLiteral("配件默认"));
    QCOMPARE(f.main->element(Element::Date)->pos(), QPoint(10, 80));
    QCOMPARE(f.main->element(Element::Memo)->pos(), QPoint(2, 120));
    QCOMPARE(f.main->element(Element::Time)->pos(), QPoint(80, 13));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框11"))->text(), QStringLiteral("10"));
    QCOMPARE(box(w.get(), QStringLiteral("编辑框12"))->text(), QStringLiteral("80"));
    // The earlier abc was never saved, and the default button stores nothing, so the file still
    // has its first value.
    QCOMPARE(f.stored(QStringLiteral("日期位置x")), QStringLiteral("10"));
}

void SettingsWindowTest::elementRestoreKeepsTypedText()
{
    Fixture f;
    auto w = f.open();
    // The file gets a fraction and an empty text, and the elements are then moved away, so that a
    // restore can be seen. Time lands on x 12, and the empty weather y reads as 0.
    f.store(QStringLiteral("时间位置x"), QStringLiteral("12.7"));
    f.store(QStringLiteral("天气位置y"), QString());
    f.main->setElementPlace(Element::Time, 1, 1);
    f.main->setElementPlace(Element::Lunar, 2, 2);
    f.main->setElementPlace(Element::Weather, 3, 3);
    click(w.get(), QStringLiteral("配件还原"));
    QCOMPARE(f.main->element(Element::Time)->pos(), QPoint(12, 13));
    // An element that is not chosen is restored too, here from the values the default file gave
    // it.
    QCOMPARE(f.main->element(Element::Lunar)->pos(), QPoint(155, 79));
    QCOMPARE(f.main->element(Element::Weather)->pos(), QPoint(5, 0));
    // The box keeps the stored text with its fraction, and the slider takes the whole part. After
    // a restore the save button is enabled, unlike after loading.
    QCOMPARE(box(w.get(), QStringLiteral("编辑框11"))->text(), QStringLiteral("12.7"));
    QCOMPARE(slider(w.get(), QStringLiteral("滑块条5"))->value(), 12);
    QVERIFY(find<QPushButton>(w.get(), QStringLiteral("配件保存"))->isEnabled());
}

void SettingsWindowTest::autostart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("checkedAfter");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<bool>("entryAfter");
    QTest::addColumn<QStringList>("messages");
    // In each row the last columns describe one consistent outcome: the box, the stored text and
    // the start-up entry agree. When the system refuses, all three stay as they were before the
    // click and one message is shown.
    QTest::newRow("on") << "关" << false << true << "开" << true << QStringList{};
    QTest::newRow("on fails") << "关" << true << false << "关" << false
                              << QStringList{"无法写入开机启动项，开机启动未开启。"};
    QTest::newRow("off") << "开" << false << false << "关" << false << QStringList{};
    QTest::newRow("off fails") << "开" << true << true << "开" << true
                               << QStringList{"无法删除开机启动项，开机启动仍然开启。"};
}

void SettingsWindowTest::autostart()
{
    QFETCH(QString, stored);
    QFETCH(bool, fails);
    QFETCH(bool, checkedAfter);
    QFETCH(QString, storedAfter);
    QFETCH(bool, entryAfter);
    QFETCH(QStringList, messages);
    Fixture f([&](const ConfigFile &c) { c.write(key::Autostart, stored); });
    // The entry starts in agreement with the file, and it is set before the window is opened, so
    // the box, the file and the entry tell the same story before the click.
    f.autostart.enabled = stored == QStringLiteral("开");
    // Both directions are set to fail or succeed together; the click uses the one that fits the
    // starting state.
    f.autostart.failEnable = f.autostart.failDisable = fails;
    auto w = f.open();
    auto *check = find<QCheckBox>(w.get(), QStringLiteral("开机启动选择框"));
    check->click();
    QCOMPARE(check->isChecked(), checkedAfter);
    QCOMPARE(f.config.text(key::Autostart), storedAfter);
    QCOMPARE(f.autostart.enabled, entryAfter);
    QCOMPARE(f.dialogs.texts(), messages);
    for (const auto &shown : f.dialogs.shown)
        QCOMPARE(shown.icon, Dialogs::Icon::Error);
}

void SettingsWindowTest::colourSampleAndPick()
{
    Fixture f;
    auto w = f.open();
    w->show();
    f.pixel.colour = QColor(0x33, 0x66, 0xCC);
    auto *sample = find<ColourSample>(w.get(), QStringLiteral("图片框1"));
    // The sample is taken by a timer, every 100 milliseconds, so the test waits for it. Red 0x33,
    // green 0x66 and blue 0xCC give 0xCC6633.
    QTRY_COMPARE(sample->colour(), 0xCC6633);

    pickIntoTheTimeRow(w.get());
    // With this pick button chosen, the sampled colour goes into 颜色选择器4 and becomes the text
    // colour of 标签18. 颜色选择器1 must keep its loaded value.
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器4")), 0xCC6633);
    QCOMPARE(find<QLabel>(w.get(), QStringLiteral("标签18"))->palette().color(QPalette::WindowText), f.pixel.colour);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器1")), 57472);
    // Neither the face nor the file changes until the colours are saved.
    QCOMPARE(f.main->backgroundBgr(), 0);
    QCOMPARE(f.config.text(key::BackgroundColour), QStringLiteral("0"));

    // Without the window active the keys pick nothing.
    f.pixel.colour = QColor(1, 2, 3);
    // Waits until the new colour has been sampled. Without this, the picker could stay the same
    // below just because the sample was still the old one.
    QTRY_COMPARE(sample->colour(), 0x030201);
    w->hide();
    QTest::keyClick(w.get(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(picker(w.get(), QStringLiteral("颜色选择器4")), 0xCC6633);
}

void SettingsWindowTest::colourSampleRunsWhileShown()
{
    Fixture f;
    auto w = f.open();
    auto *timer = find<QTimer>(w.get(), QStringLiteral("时钟2"));
    auto *sample = find<ColourSample>(w.get(), QStringLiteral("图片框1"));
    QVERIFY(!timer->isActive());
    w->show();
    QVERIFY(timer->isActive());
    // The sample follows whatever is under the pointer, without anything telling of a change.
    for (const QColor &c : {QColor(0x80, 0xE0, 0x00), QColor(0x35, 0x35, 0x35), QColor(0x80, 0xE0, 0x00)}) {
        // The third colour is the first one again, so a return to an earlier colour has to be
        // noticed as well.
        f.pixel.colour = c;
        QTRY_COMPARE(sample->colour(), bgrFromColour(c));
    }

    // Hidden (or minimised), nothing is read until the window shows again.
    w->hide();
    QVERIFY(!timer->isActive());
    const int reads = f.pixel.reads;
    f.pixel.colour = QColor(1, 2, 3);
    // Three intervals are time enough for a running timer to fire, so an unchanged count of reads
    // means the sampling really rests and is not merely late.
    QTest::qWait(3 * timer->interval());
    QCOMPARE(f.pixel.reads, reads);
    w->show();
    QVERIFY(timer->isActive());
    QTRY_COMPARE(sample->colour(), 0x030201);
}

void SettingsWindowTest::openFromTheMenu()
{
    Fixture f;
    int created = 0;
    // The opener makes a window through this function when it has none. The counter tells a new
    // window from the old one being brought up again.
    SettingsOpener opener([&] {
        ++created;
        return new SettingsWindow(f.context(), timedStandIn());
    });
    QObject::connect(f.main.get(), &MainWindow::openSettingsRequested, [&] { opener.open(); });
    QAction *item = f.main->menuAction(MenuItem::Settings);
    item->trigger();
    QCOMPARE(created, 1);
    // A QPointer turns null when the window is deleted, so the test can see the deletion; a plain
    // pointer would be left dangling.
    QPointer<SettingsWindow> first = opener.window();
    QVERIFY(first && first->isVisible());

    // Edits of this opening stay while it is open and are gone after it was closed.
    box(first, QStringLiteral("输入城市编辑框"))->setText(QStringLiteral("上海"));
    item->trigger();
    QCOMPARE(created, 1);
    QCOMPARE(opener.window(), first.data());
    QCOMPARE(box(first, QStringLiteral("输入城市编辑框"))->text(), QStringLiteral("上海"));

    first->close();
    // Here closing also destroys the window. The deletion may need a turn of the event loop, so
    // the test waits for it before it opens the next one.
    QTRY_VERIFY(first.isNull());
    item->trigger();
    QCOMPARE(created, 2);
    // 上海 was typed but not saved, so the new window shows the city from the file.
    QCOMPARE(box(opener.window(), QStringLiteral("输入城市编辑框"))->text(), QStringLiteral("广州"));
}

namespace {

// Shows the window as the active one, as a user who opened it meets it.
void showActive(QWidget *w)
{
    w->show();
    // Without the active window there is no dependable focus widget, and the tests below send
    // their keys to whatever has the focus.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

bool isContainer(const QWidget *w)
{
    // Containers are group boxes and the pages themselves, which a tab widget keeps directly in a
    // QStackedWidget. A widget without a parent is no container, as qobject_cast of null gives
    // null.
    return qobject_cast<const QGroupBox *>(w) || qobject_cast<const QStackedWidget *>(w->parentWidget());
}

// The control a focused widget belongs to (an editable combo box focuses its inner line edit).
QWidget *controlOf(QWidget *w)
{
    // Climbs until the parent is a container. The line edit inside a combo box thus becomes the
    // combo box. The tab bar has no container above it and ends at the window, which lies outside
    // the page. Null stays null.
    while (w && w->parentWidget() && !isContainer(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Whether a reader of the page meets b after a: b stands in the same row further right, or in a
// lower row. Controls in different group boxes are compared by the boxes they stand in.
bool readsAfter(QWidget *a, QWidget *b)
{
    // Geometry is relative to the parent, so both are raised until they share one; they must stand
    // in the same window. If a is in a group box and b directly on the page, a is replaced by its
    // box.
    while (a->parentWidget() != b->parentWidget()) {
        if (a->parentWidget()->isAncestorOf(b))
            b = b->parentWidget();
        else
            a = a->parentWidget();
    }
    const QRect ra = a->geometry(), rb = b->geometry();
    // Two controls share a row when they overlap by more than half the lower one's height. With a
    // spanning 10 to 29 and b 15 to 34, the overlap is 14, more than 10, and x decides. Controls
    // in separate rows give a negative or small overlap, and y decides.
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    if (overlap > std::min(ra.height(), rb.height()) / 2)
        return rb.x() > ra.x();
    return rb.y() > ra.y();
}

} // namespace

void SettingsWindowTest::escapeCloses_data()
{
    // Page 3 has no row because it holds an empty widget here. The rows aim at control types that
    // handle keys in their own way and could keep Escape for themselves.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::newRow("edit box") << 0 << QStringLiteral("时间字号编辑框");
    QTest::newRow("check box") << 0 << QStringLiteral("选择框5");
    QTest::newRow("colour picker") << 0 << QStringLiteral("颜色选择器1");
    QTest::newRow("slider") << 1 << QStringLiteral("滑块条3");
    QTest::newRow("editable combo box") << 1 << QStringLiteral("透明度组合框");
    QTest::newRow("radio button") << 2 << QStringLiteral("时间单选框");
    QTest::newRow("read-only text") << 4 << QStringLiteral("编辑框13");
    QTest::newRow("multi-line edit box") << 5 << QStringLiteral("编辑框_备忘录");
    // An empty name stands for the tab bar, which is not looked up by name.
    QTest::newRow("tab bar") << 1 << QString();
}

void SettingsWindowTest::escapeCloses()
{
    QFETCH(int, page);
    QFETCH(QString, control);
    Fixture f;
    auto w = f.open(timedStandIn());
    showActive(w.get());
    // The page must be the current one first, since a control on a hidden page cannot receive the
    // focus.
    w->pages()->setCurrentIndex(page);
    QWidget *target = control.isEmpty() ? static_cast<QWidget *>(w->pages()->tabBar())
                                        : find<QWidget>(w.get(), control);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(QApplication::focusWidget());
    // An editable combo box hands the focus to its inner line edit, so a focused descendant is
    // accepted too.
    QVERIFY(target == QApplication::focusWidget() || target->isAncestorOf(QApplication::focusWidget()));
    const QString before = box(w.get(), QStringLiteral("时间字号编辑框"))->text();
    // Sent to the focused widget and not to the window, so the key takes the way it takes for a
    // user: the control sees it first and has to let it through.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The window is hidden but not destroyed, as the test's unique_ptr owns it, so its box can
    // still be read below.
    QVERIFY(!w->isVisible());
    // Closing is all Escape does: nothing typed or stored changes.
    QCOMPARE(box(w.get(), QStringLiteral("时间字号编辑框"))->text(), before);
}

void SettingsWindowTest::focusStartsOnTheFirstControl()
{
    Fixture f;
    auto w = f.open(timedStandIn());
    showActive(w.get());
    QCOMPARE(QApplication::focusWidget(), find<QWidget>(w.get(), QStringLiteral("时间字号编辑框")));
    // Typing right away replaces the size, as after tabbing into the box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("36"));
    // The box held 40. Unless its text was selected when the focus came, the typed digits would
    // join the old ones, as in 3640.
    QCOMPARE(box(w.get(), QStringLiteral("时间字号编辑框"))->text(), QStringLiteral("36"));
}

void SettingsWindowTest::tabOrderFollowsTheLayout_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::newRow(" 界面 ") << 0 << QStringLiteral("时间字号编辑框");
    QTest::newRow(" 窗口 ") << 1 << QStringLiteral("滑块条3");
    QTest::newRow(" 配件 ") << 2 << QStringLiteral("滑块条6");
    QTest::newRow(" 关于 ") << 4 << QStringLiteral("编辑框13");
    QTest::newRow("备忘录") << 5 << QStringLiteral("编辑框_备忘录");
}

void SettingsWindowTest::tabOrderFollowsTheLayout()
{
    QFETCH(int, page);
    QFETCH(QString, first);
    Fixture f;
    auto w = f.open(timedStandIn());
    showActive(w.get());
    w->pages()->setCurrentIndex(page);
    QWidget *pageWidget = w->pages()->currentWidget();
    QSet<QWidget *> expected;
    for (QWidget *c : pageWidget->findChildren<QWidget *>()) {
        // Of a group of radio buttons, Tab stops at the checked one; the arrow keys choose.
        auto *radio = qobject_cast<QRadioButton *>(c);
        // The focus policy is a set of bits, so the Tab bit is masked out and compared. A disabled
        // button, such as the element page's save button after loading, is not expected, and
        // neither are inner parts of a control.
        if ((c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && c->isVisibleTo(w.get()) && c->isEnabled() &&
            controlOf(c) == c && !(radio && !radio->isChecked()))
            expected << c;
    }

    // From the tab bar, Tab walks into the page and through it.
    w->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visited;
    // The loop normally ends when Tab leaves the page. A control met twice fails the test at once,
    // and the bound of 100 keeps the loop finite in any case.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *c = controlOf(QApplication::focusWidget());
        if (!pageWidget->isAncestorOf(c))
            break;
        QVERIFY2(!visited.contains(c), qPrintable(c->objectName() + QStringLiteral(" visited twice")));
        visited << c;
    }
    // Must come before first(), which may not be called on an empty list.
    QVERIFY(!visited.isEmpty());
    QCOMPARE(visited.first()->objectName(), first);
    // As sets, the two show that no control was missed and none was added; the order is checked
    // pair by pair below, from the second control on.
    QCOMPARE(QSet<QWidget *>(visited.begin(), visited.end()), expected);
    for (qsizetype i = 1; i < visited.size(); ++i)
        QVERIFY2(readsAfter(visited[i - 1], visited[i]),
                 qPrintable(visited[i - 1]->objectName() + QStringLiteral(" → ") + visited[i]->objectName()));
}

// Supplies main with a QApplication, which widgets need, and runs the slots of the class. The
// generated .moc file is included after it because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(SettingsWindowTest)
#include "tst_settings_window.moc"
