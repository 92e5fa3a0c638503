/*
 * Runs a real MainWindow against a fake clock, tray, lock and dialogs, with its settings in an ini
 * file in a temporary directory. init() rewrites that file before each test function and each data
 * row, then a Rig builds the window over it. Tests that need the stored values on the window call
 * runStartup() next; the others work on the window as its constructor left it. They then act
 * through ticks, menu actions, mouse events or tray codes and check geometry, texts, marks, masks
 * and the file. A setting that must count during construction has to be written before the Rig is
 * made.
 */
#include "clockwindow/clockfaceelement.h"
#include "clockwindow/mainwindow.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakeinstancelock.h"
#include "core/platform/fake/faketrayicon.h"
#include "core/textutil.h"
#include "ui/fonts.h"

#include <QBitmap>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using namespace hv;

namespace {
// Elements get places, sizes and colours that differ from one another, so a value read under the
// wrong key shows up as a failed comparison. Colours are plain decimal integers, and "#?" inside
// the memo stands for a line break. The lines end in CRLF and the text is UTF-8 here; init()
// converts it before writing.
const char *fixture = "[设置]\r\n窗口透明度=200\r\n时间颜色=65280\r\n日期颜色=255\r\n星期颜色=16711680\r\n"
                      "农历颜色=1\r\n天气颜色=2\r\n备忘录颜色=3\r\n界面底色=8421504\r\n窗口宽度=420\r\n窗口高度=130\r\n"
                      "窗口位置x=33\r\n窗口位置y=44\r\n时间位置x=81\r\n时间位置y=14\r\n日期位置x=11\r\n日期位置y=82\r\n"
                      "星期位置x=101\r\n星期位置y=83\r\n农历位置x=156\r\n农历位置y=84\r\n天气位置x=6\r\n天气位置y=3\r\n"
                      "备忘录位置x=4\r\n备忘录位置y=121\r\n时间字号=41\r\n日期字号=14\r\n星期字号=15\r\n农历字号=16\r\n"
                      "天气字号=10\r\n备忘录字号=17\r\n窗口形状=0\r\n时间倾斜=1\r\n开启置顶=开\r\n穿透鼠标=关\r\n"
                      "背景透明=关\r\n半点报时=关\r\n显示天气=关\r\n备忘录=第一行#?第二行\r\n";
}

// Qt Test runs the private slots in turn. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending then runs once per row, reading its columns with
// QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // All tests share this one path. A second ConfigFile opened on it, as several tests do before
    // making their Rig, therefore changes what the Rig's own config reads.
    QString path() const { return m_dir.filePath(QStringLiteral("install.ini")); }

    // The window works on the other members throughout its life: tests move the clock or send tray
    // codes after construction and expect it to respond. It is declared last so that it is
    // destroyed first, while the config, clock, tray and hookCalls still exist.
    struct Rig {
        ConfigFile config;
        // A Monday with one-digit hour, minute, second, month and day, so that tickTexts() can
        // tell the padded time (09:05:03) from the unpadded date (2020-4-6).
        FakeClock clock{QDateTime(QDate(2020, 4, 6), QTime(9, 5, 3))};
        FakeTrayIcon tray;
        FakeInstanceLock lock;
        FakeDialogs dialogs;
        QStringList hookCalls;
        std::unique_ptr<MainWindow> w;
        // speak is the answer the time hook gives to a press. With true the press is used up and
        // no drag begins; with false the window may be dragged by the time, as the rows of
        // pressOnElements_data() show.
        explicit Rig(const QString &p, bool speak = false) : config(p)
        {
            MainWindow::Hooks h;
            // Days count from 1 with Sunday first, unlike QDate::dayOfWeek(), where 1 is Monday.
            // For Monday d is 2, so index 1 gives 一; for Sunday d is 1 and index 0 gives 日. A d
            // outside 1 to 7 would index past the string.
            h.weekdayName = [](int d) { return QString(QStringLiteral("日一二三四五六")[d - 1]); };
            // Hooks and signals append to the same list, so a comparison with hookCalls checks the
            // order of the calls as well as which ones came.
            h.timePressed = [this, speak] {
                hookCalls << QStringLiteral("time");
                return speak;
            };
            w = std::make_unique<MainWindow>(config, clock, tray, h);
            QObject::connect(w.get(), &MainWindow::lunarPressed, [this] { hookCalls << QStringLiteral("lunar"); });
            QObject::connect(w.get(), &MainWindow::openSettingsRequested,
                             [this] { hookCalls << QStringLiteral("settings"); });
            QObject::connect(w.get(), &MainWindow::toggleHalfHourChimeRequested,
                             [this] { hookCalls << QStringLiteral("halfHour"); });
        }
        ClockFaceElement *el(Element e) { return w->element(e); }
    };

private Q_SLOTS:
    // Done once before the first window exists, because the font checks in
    // startupPutsEveryValueInPlace() rely on the design's face names being mapped to installed
    // fonts.
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        // WriteOnly truncates the file, which drops whatever the previous test or row stored. The
        // file is closed when f goes out of scope at the end of init(), so the whole text is on
        // disk before a Rig reads it.
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The settings file is GBK, so the UTF-8 literal has to be converted; written as it
        // stands, its Chinese section and key names would not match.
        f.write(toGbk(QString::fromUtf8(fixture)));
    }

    void startupPutsEveryValueInPlace()
    {
        Rig r(path());
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        QCOMPARE(r.w->pos(), QPoint(33, 44));
        QCOMPARE(r.w->size(), QSize(420, 130));
        // The stored opacity runs from 0 to 255 while Qt's runs from 0 to 1, so 200 becomes about
        // 0.784.
        QCOMPARE(r.w->windowOpacity(), 200 / 255.0);
        QCOMPARE(r.w->backgroundBgr(), 8421504);
        // Stored colours keep red in the low byte. 65280 is 0x00FF00, green either way round, but
        // the date's 255 is 0x0000FF and must come out red, and the weekday's 16711680 is 0xFF0000
        // and must come out blue. The last two would swap if the bytes were read as RGB.
        QCOMPARE(r.el(Element::Time)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(r.el(Element::Date)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(r.el(Element::Weekday)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(r.el(Element::Time)->pos(), QPoint(81, 14));
        QCOMPARE(r.el(Element::Memo)->pos(), QPoint(4, 121));
        QCOMPARE(r.el(Element::Time)->font().pointSize(), 41);
        QCOMPARE(r.el(Element::Weekday)->font().pointSize(), 15);
        QCOMPARE(r.el(Element::Memo)->font().pointSize(), 17);
        QVERIFY(r.el(Element::Time)->font().italic());
        QVERIFY(r.el(Element::Time)->font().bold());
        QVERIFY(!r.el(Element::Weather)->font().bold());
        QCOMPARE(r.el(Element::Time)->size(), QSize(288, 72)); // design size stays
        // Hidden because the fixture has 显示天气=关.
        QVERIFY(r.el(Element::Weather)->isHidden());
        QVERIFY(r.w->menuAction(MenuItem::AlwaysOnTop)->isChecked());
        QVERIFY(!r.w->menuAction(MenuItem::ClickThrough)->isChecked());
        // The tray icon is not there yet when runStartup() returns, so this waits with the event
        // loop running; the tip and icon size can be compared only afterwards.
        QTRY_VERIFY(r.tray.shown);
        QCOMPARE(r.tray.tip, QStringLiteral("语音报时"));
        QCOMPARE(r.tray.iconSize, QSize(128, 128));
        QCOMPARE(r.el(Element::Date)->objectName(), QStringLiteral("日期标签"));
        // The design's face names resolve to installed CJK faces.
        QCOMPARE(QFontInfo(r.el(Element::Time)->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
        QCOMPARE(QFontInfo(r.el(Element::Lunar)->font()).family(), QStringLiteral("AR PL UMing CN"));
    }

    // The window goes on screen before its elements; they keep what the settings made of them,
    // and the window and each element carry their design name once shown.
    void firstShowKeepsEachElementsVisibility()
    {
        Rig r(path());
        runStartup(*r.w, r.config, r.lock, r.dialogs);
        // Weather is already hidden by its setting. Hiding the memo by hand adds an element hidden
        // for another reason, so a first show that goes by the settings alone would fail too.
        r.el(Element::Memo)->hide();
        std::map<Element, bool> hidden;
        // isHidden() is used because the window is not on screen yet: isVisible() is false for
        // every child of an unshown parent, while isHidden() tells whether the element itself was
        // hidden.
        for (Element e : allElements)
            hidden[e] = r.el(e)->isHidden();
        QVERIFY(hidden[Element::Weather]);
        QVERIFY(!hidden[Element::Time]);
        r.w->show();
        QVERIFY(r.w->isVisible());
        for (Element e : allElements) {
            QCOMPARE(r.el(e)->isVisible(), !hidden[e]);
            QCOMPARE(r.el(e)->accessibleDescription(), r.el(e)->objectName());
        }
        QCOMPARE(r.el(Element::Date)->accessibleDescription(), QStringLiteral("日期标签"));
        QCOMPARE(r.w->accessibleDescription(), QStringLiteral("MainWindow"));
        // Later shows leave the elements alone.
        r.w->hide();
        // Both elements are turned to the opposite of their state at the first show, so a second
        // show that repeated the first one's work would be caught.
        r.el(Element::Weather)->show();
        r.el(Element::Time)->hide();
        r.w->show();
        QVERIFY(r.el(Element::Weather)->isVisible());
        QVERIFY(!r.el(Element::Time)->isVisible());
    }

    // Making the tray icon may wait on the session bus; it must not hold back the first face,
    // and must come whether or not the window is shown.
    void trayIconAfterTheFace()
    {
        {
            // Never shown: the icons come all the same.
            Rig r(path());
            int faceUps = 0;
            QObject::connect(r.w.get(), &MainWindow::faceUp, [&] { ++faceUps; });
            runStartup(*r.w, r.config, r.lock, r.dialogs);
            // runStartup() must return without having made the icon; it comes later from the event
            // loop, here without any show or paint to set it off.
            QVERIFY(!r.tray.shown);
            QTRY_VERIFY(r.tray.shown);
            QCOMPARE(faceUps, 1);
        }
        Rig r(path());
        runStartup(*r.w, r.config, r.lock, r.dialogs);
        // Notes whether the tray icon was up at the window's first paint. The optional is filled
        // once and then left alone, and while empty it means no paint has happened, which is
        // different from a paint with the tray still down. Returning false lets the window handle
        // the event as usual.
        struct FirstPaint : QObject {
            const FakeTrayIcon &tray;
            std::optional<bool> trayShown;
            explicit FirstPaint(const FakeTrayIcon &t) : tray(t) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && !trayShown)
                    trayShown = tray.shown;
                return false;
            }
        } firstPaint(r.tray);
        // Installed before show(), or the first paint could pass unseen.
        r.w->installEventFilter(&firstPaint);
        // The application's icon is drawn then too, once, just before the tray icon.
        int faceUps = 0;
        // The checks sit inside the handler because the order is only visible at that moment:
        // first the paint, then faceUp, then the tray icon. A QVERIFY failing here leaves only the
        // lambda, but the test is still marked as failed.
        QObject::connect(r.w.get(), &MainWindow::faceUp, [&] {
            ++faceUps;
            QVERIFY(firstPaint.trayShown.has_value());
            QVERIFY(!r.tray.shown);
        });
        r.w->show();
        QTRY_VERIFY(r.tray.shown);
        QCOMPARE(firstPaint.trayShown, std::optional(false));
        QCOMPARE(faceUps, 1);
        // Waits longer than the fallback's second, so a faceUp sent again by the fallback would be
        // counted.
        QTest::qWait(1100); // the fallback a second after start
        QCOMPARE(faceUps, 1);
    }

    // On X11 Qt makes a platform window again when it is shown if its stacking changed after it
    // was made, which holds back the first face: the clock's is made with the stored stacking.
    void madeWithTheStoredStacking_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("on top") << QStringLiteral("开") << true;
        QTest::newRow("not on top") << QStringLiteral("关") << false;
    }

    void madeWithTheStoredStacking()
    {
        QFETCH(QString, stored);
        QFETCH(bool, onTop);
        // Written before the Rig, since the constructor already makes the platform window and has
        // to know the stacking by then.
        QVERIFY(ConfigFile(path()).write(key::AlwaysOnTop, stored));
        Rig r(path());
        QWindow *made = r.w->windowHandle();
        // A window handle that exists before any show proves that the platform window was made
        // during construction.
        QVERIFY(made);
        QCOMPARE(made->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        // Start-up applies the stored settings and sets the menu mark, yet must leave the same
        // QWindow in place with the flag it was made with.
        QCOMPARE(r.w->windowHandle(), made);
        QCOMPARE(made->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(r.w->menuAction(MenuItem::AlwaysOnTop)->isChecked(), onTop);
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        QCOMPARE(made->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // Once shown, the toggle reaches the window at once.
        r.w->menuAction(MenuItem::AlwaysOnTop)->trigger();
        QCOMPARE(made->flags().testFlag(Qt::WindowStaysOnTopHint), !onTop);
    }

    void colourKeyBeforeShow()
    {
        // Start-up applies the colour key before the window is first shown.
        QVERIFY(ConfigFile(path()).write(key::BackgroundTransparent, QStringLiteral("开")));
        Rig r(path());
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        // The fixture also stores an opacity of 200, so this shows that the colour key takes
        // precedence over plain transparency when both are set.
        QCOMPARE(r.w->modes().state().kind, LayeredState::Kind::ColourKey);
        r.w->show();
        r.w->tick();
        // The grey background is cut away; the time's pixels stay.
        const QRegion m = r.w->mask();
        QVERIFY(!m.isEmpty());
        // The time element spans x from 81 to 368 (81 plus its width of 288), so x = 415 lies to
        // its right on bare background.
        QVERIFY(!m.contains(QPoint(415, 5)));
        QVERIFY(m.boundingRect().intersects(r.el(Element::Time)->geometry()));
    }

    void tickTexts()
    {
        Rig r(path());
        // There is no runStartup() here, so the texts below come from tick() alone. The weather
        // text is set by hand to show that a tick leaves it as it is.
        r.el(Element::Weather)->setText(QStringLiteral("广州 现在:多云"));
        r.w->tick();
        QCOMPARE(r.el(Element::Time)->text(), QStringLiteral("09:05:03"));
        QCOMPARE(r.el(Element::Date)->text(), QStringLiteral("2020-4-6"));
        QCOMPARE(r.el(Element::Weekday)->text(), QStringLiteral("星期一"));
        QCOMPARE(r.el(Element::Memo)->text(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(r.el(Element::Weather)->text(), QStringLiteral("广州 现在:多云"));
        // A hand edit of the memo shows at the next tick; midnight shows 00:00:00.
        QVERIFY(r.config.write(key::Memo, QStringLiteral("新")));
        // The clock goes back to a Sunday, which tests the first character of the weekday names,
        // and to an hour of 0, which must print as 00 and not as 24.
        r.clock.set(QDateTime(QDate(2020, 4, 5), QTime(0, 0, 0)));
        r.w->tick();
        QCOMPARE(r.el(Element::Memo)->text(), QStringLiteral("新"));
        QCOMPARE(r.el(Element::Time)->text(), QStringLiteral("00:00:00"));
        QCOMPARE(r.el(Element::Weekday)->text(), QStringLiteral("星期日"));
    }

    void menuItemsInOrder()
    {
        Rig r(path());
        QStringList items;
        QStringList checkable;
        for (QAction *a : r.w->menu()->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->isCheckable())
                checkable << a->text();
        }
        QCOMPARE(items, (QStringList{"设置", "-", "隐藏", "置顶显示", "穿透鼠标", "背景透明", "-", "点击时间报时",
                                     "整点报时(默认)", "半点报时", "关闭闹钟", "闹钟列表...", "-", "显示天气",
                                     "刷新天气", "-", "退出"}));
        QCOMPARE(checkable, (QStringList{"置顶显示", "穿透鼠标", "背景透明", "点击时间报时", "半点报时", "显示天气"}));
        // The typed handles name the same items, in menu order.
        QStringList handled;
        // Relies on MenuItem running from 0 to Count - 1 without gaps, in the order of the menu. A
        // new item has to go to the same position in the enum and in the menu, or the two lists
        // differ.
        for (int i = 0; i < int(MenuItem::Count); ++i)
            handled << r.w->menuAction(MenuItem(i))->text();
        // Takes the separators out in place, so it has to come after the comparison that expects
        // them.
        items.removeAll(QStringLiteral("-"));
        QCOMPARE(handled, items);
        // Nothing is checked although the fixture has 开启置顶=开: the constructor leaves the marks
        // alone and runStartup() sets them.
        for (QAction *a : r.w->menu()->actions())
            QVERIFY(a->isEnabled() && !a->isChecked());
        // The hour chime's entry is triggered too but adds nothing to the list below, so it must
        // not send either of the two requests watched here.
        r.w->menuAction(MenuItem::HourChime)->trigger();
        r.w->menuAction(MenuItem::Settings)->trigger();
        r.w->menuAction(MenuItem::HalfHourChime)->trigger();
        QCOMPARE(r.hookCalls, (QStringList{"settings", "halfHour"}));
        // The owner of a mode sets its mark; a trigger alone does not.
        QVERIFY(!r.w->menuAction(MenuItem::HalfHourChime)->isChecked());
    }

    void togglesFlipMarkStateAndKey_data()
    {
        QTest::addColumn<MenuItem>("item");
        QTest::addColumn<QString>("key");
        QTest::newRow("always on top") << MenuItem::AlwaysOnTop << "开启置顶";
        QTest::newRow("click-through") << MenuItem::ClickThrough << "穿透鼠标";
        QTest::newRow("background transparency") << MenuItem::BackgroundTransparent << "背景透明";
    }
    void togglesFlipMarkStateAndKey()
    {
        QFETCH(MenuItem, item);
        QFETCH(QString, key);
        Rig r(path());
        r.w->show();
        QAction *a = r.w->menuAction(item);
        // Without runStartup() the marks start unchecked, so the first trigger turns the mode on.
        // The colour key checks further down depend on that.
        const bool before = a->isChecked();
        a->trigger();
        QCOMPARE(a->isChecked(), !before);
        // Reads the key through a new IniFile on the same path instead of asking r.config, so the
        // value must really have reached the file.
        QCOMPARE(IniFile(r.config.path()).read(ConfigFile::section(), key),
                 before ? QStringLiteral("关") : QStringLiteral("开"));
        const LayeredState &s = r.w->modes().state();
        if (item == MenuItem::ClickThrough)
            QCOMPARE(s.clickThrough, a->isChecked());
        if (item == MenuItem::AlwaysOnTop)
            QCOMPARE(s.alwaysOnTop, a->isChecked());
        if (item == MenuItem::BackgroundTransparent) {
            // The colour key replaces the opacity: the window goes fully opaque and the background
            // is removed by the mask, which therefore must not be empty.
            QCOMPARE(s.kind, LayeredState::Kind::ColourKey);
            QCOMPARE(r.w->windowOpacity(), 1.0);
            QVERIFY(!r.w->mask().isEmpty());
        }
        // The second trigger has to bring back both the mark and the stored word, so a toggle that
        // could only switch on would fail here.
        a->trigger();
        QCOMPARE(a->isChecked(), before);
        QCOMPARE(IniFile(r.config.path()).read(ConfigFile::section(), key),
                 before ? QStringLiteral("开") : QStringLiteral("关"));
    }

    void pressOnElements_data()
    {
        QTest::addColumn<int>("element");
        QTest::addColumn<bool>("speaks");
        QTest::addColumn<QStringList>("hooks");
        QTest::addColumn<bool>("drags");
        // The time's hook is called in both rows; only its answer decides whether the drag begins.
        // The other elements need no such answer: date, weekday and memo drag, lunar only sends
        // its signal, and weather ignores the press.
        QTest::newRow("time, speaking off: drag") << int(Element::Time) << false << QStringList{"time"} << true;
        QTest::newRow("time, speaking on: no drag") << int(Element::Time) << true << QStringList{"time"} << false;
        QTest::newRow("date drags") << int(Element::Date) << false << QStringList{} << true;
        QTest::newRow("weekday drags") << int(Element::Weekday) << false << QStringList{} << true;
        QTest::newRow("lunar opens the calendar") << int(Element::Lunar) << false << QStringList{"lunar"} << false;
        QTest::newRow("weather does nothing") << int(Element::Weather) << false << QStringList{} << false;
        QTest::newRow("memo drags") << int(Element::Memo) << false << QStringList{} << true;
    }
    void pressOnElements()
    {
        QFETCH(int, element);
        QFETCH(bool, speaks);
        QFETCH(QStringList, hooks);
        QFETCH(bool, drags);
        Rig r(path(), speaks);
        r.w->resize(600, 500);
        r.w->show();
        QSignalSpy drag(r.w.get(), &MainWindow::dragStarted);
        ClockFaceElement *label = r.el(Element(element));
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(r.hookCalls, hooks);
        QCOMPARE(drag.count(), drags ? 1 : 0);
        // A right button release anywhere pops up the one menu.
        QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(3, 3));
        // Polled, since the menu need not be open by the time the release has been delivered.
        QTRY_VERIFY(r.w->menu()->isVisible());
        r.w->menu()->hide();
    }

    // Clicks on the tray icon as the two kinds of tray deliver them; 0 stands for a pause longer
    // than the double-click time.
    void trayClicks_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("hides");
        QTest::addColumn<bool>("visible");
        // Codes are sent as they stand and 0 means a pause, so this table works only while neither
        // code is 0.
        const int L = TrayIcon::LeftUp, D = TrayIcon::DoubleClick;
        QTest::newRow("one click hides") << QList<int>{L} << 1 << false;
        // A single click may hide the window only after the double-click time has passed. Here the
        // second code arrives in time, so the window must not hide even briefly. In the row with
        // two clicks apart, the first hides it after the pause and the second shows it again: one
        // hide, visible at the end.
        QTest::newRow("double click, XEmbed") << QList<int>{L, L, D} << 0 << true;
        QTest::newRow("double click, two activations") << QList<int>{L, L} << 0 << true;
        QTest::newRow("double click code alone") << QList<int>{L, D} << 0 << true;
        QTest::newRow("two clicks apart") << QList<int>{L, 0, L} << 1 << true;
        QTest::newRow("double click, then a click") << QList<int>{L, L, D, 0, L} << 1 << false;
    }

    void trayClicks()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, hides);
        QFETCH(bool, visible);
        Rig r(path());
        r.w->move(70, 80);
        r.w->show();
        // Counts Hide events because the final visibility is not enough: a window that hid on the
        // first click and came back on the second would also end up visible. The comparison yields
        // true or false and so adds 1 or 0.
        struct HideCounter : QObject {
            int hides = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                hides += e->type() == QEvent::Hide;
                return false;
            }
        } counter;
        r.w->installEventFilter(&counter);
        // Twice the double-click time plus a margin, so that a waiting single click has surely
        // been acted on. An interval of 400 ms gives 1100 ms.
        const int pause = QGuiApplication::styleHints()->mouseDoubleClickInterval() * 2 + 300;
        for (int code : codes) {
            if (code)
                r.tray.send(code);
            else
                QTest::qWait(pause);
        }
        // The last click may still be waiting for its double-click time; without this pause the
        // counts would be compared too early.
        QTest::qWait(pause);
        QCOMPARE(counter.hides, hides);
        QCOMPARE(r.w->isVisible(), visible);
        // Hiding and showing again must not move the window.
        QCOMPARE(r.w->pos(), QPoint(70, 80));
    }

    void trayMenu()
    {
        Rig r(path());
        r.w->show();
        // The tray gets the clock's own menu, so both show the same items and marks.
        QCOMPARE(r.tray.menu, r.w->menu());
        r.tray.send(TrayIcon::RightUp);
        QTRY_VERIFY(r.w->menu()->isVisible());
        r.w->menu()->hide();
        r.w->menuAction(MenuItem::Hide)->trigger();
        QVERIFY(!r.w->isVisible());
    }

    void hugeAndNegativeSizes()
    {
        Rig r(path());
        r.w->setSize(99999999, 99999999);
        // The upper limit is the whole virtual desktop, which can span several screens, and not
        // the one screen the window is on.
        QCOMPARE(r.w->size(), r.w->screen()->virtualSize());
        // Width and height are limited separately: -5 becomes 0 while 50 passes unchanged.
        r.w->setSize(-5, 50);
        QCOMPARE(r.w->size(), QSize(0, 50));
    }

    void extremePositions_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("colourKey");
        const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
        // Shape 0 has no outline, 2 rounds the corners and 19 cuts the top left one, as shapes()
        // checks. Each is tried at both extremes, because computing an outline adds sizes to
        // positions too.
        for (int shape : {0, 2, 19}) {
            QTest::addRow("largest, shape %d", shape) << big << big << shape << false;
            QTest::addRow("smallest, shape %d", shape) << small << small << shape << false;
        }
        QTest::newRow("largest, colour key") << big << big << 2 << true;
        QTest::newRow("mixed, colour key") << big << small << 19 << true;
    }
    void extremePositions()
    {
        // A hand-typed position off every screen must not overflow position + size (the
        // sanitizer build stops on it); the window keeps its size and its outline.
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, shape);
        QFETCH(bool, colourKey);
        if (colourKey)
            QVERIFY(ConfigFile(path()).write(key::BackgroundTransparent, QStringLiteral("开")));
        Rig r(path());
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        r.w->setPosition(x, y);
        r.w->setSize(400, 110);
        r.w->setShape(shape);
        r.w->show();
        r.w->tick();
        const QRect g = r.w->geometry();
        QCOMPARE(g.size(), QSize(400, 110));
        // QRect's right edge is left + width - 1. If that sum wrapped around, right would fall
        // below left, so the comparison catches an overflow even in a build without the sanitizer.
        QVERIFY2(g.right() > g.left() && g.bottom() > g.top(),
                 qPrintable(QStringLiteral("%1,%2 %3,%4").arg(g.left()).arg(g.top()).arg(g.right()).arg(g.bottom())));
        // The position may be pulled in from the extreme, but it must stay on the side of zero
        // that was asked for.
        QCOMPARE(g.left() > 0, x > 0);
        QCOMPARE(g.top() > 0, y > 0);
        // (200, 55) is the middle of the 400 by 110 window and lies inside either outline. Shape 0
        // is left out because its mask is empty, and the colour key because the middle may be
        // background that is cut away.
        if (shape != 0 && !colourKey)
            QVERIFY(r.w->mask().contains(QPoint(200, 55)));
    }

    void storedPlaceOffEveryScreen_data()
    {
        // Offsets from the screen's top-left.
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("shown"); // -1: the screen's far edge less the window
        QTest::newRow("whole on the screen") << QPoint(10, 10) << QPoint(10, 10);
        // On a screen 1920 wide with its left edge at 0, the 420 wide clock is shown at x = 1920 -
        // 420 = 1500. y = 40 already fits and stays.
        QTest::newRow("past the right edge") << QPoint(100000, 40) << QPoint(-1, 40);
        QTest::newRow("far up and left") << QPoint(-3000, -3000) << QPoint(0, 0);
    }
    void storedPlaceOffEveryScreen()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, shown);
        Rig r(path());
        // The rows are offsets because a screen's top left corner need not be at (0, 0).
        const QRect screen = r.w->screen()->geometry();
        const QPoint at = screen.topLeft() + stored;
        // Stored after the window is built but before runStartup(), which is the step that reads
        // the place.
        QVERIFY(r.config.setValue(key::WindowX, at.x()));
        QVERIFY(r.config.setValue(key::WindowY, at.y()));
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        const QSize size = r.w->size();
        const QPoint want(screen.left() + (shown.x() < 0 ? screen.width() - size.width() : shown.x()),
                          screen.top() + (shown.y() < 0 ? screen.height() - size.height() : shown.y()));
        // ignoreMessage() also fails the test if the warning never comes, so these rows require
        // it. It is set up after runStartup() and before show(), which means that the warning has
        // to come from showing the window.
        if (want != at)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("窗口位置 %1,%2 leaves part of the %3x%4 clock off every "
                                                           "screen: shown at %5,%6; install.ini keeps its place "
                                                           "until the clock's place is saved")
                                                .arg(at.x())
                                                .arg(at.y())
                                                .arg(size.width())
                                                .arg(size.height())
                                                .arg(want.x())
                                                .arg(want.y())));
        r.w->show();
        QCOMPARE(r.w->pos(), want);
        QVERIFY(screen.contains(r.w->geometry()));
        // Only the shown position is corrected. The file keeps the place the user stored, so the
        // clock can return there once a screen covers it again.
        QCOMPARE(r.config.value(key::WindowX), at.x());
        QCOMPARE(r.config.value(key::WindowY), at.y());
    }

    void extremeElementPlaces_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("colourKey");
        const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
        QTest::newRow("largest x") << big << 13 << false;
        QTest::newRow("largest y") << 80 << big << false;
        QTest::newRow("smallest x and y") << small << small << false;
        QTest::newRow("largest, colour key") << big << big << true;
        QTest::newRow("smallest, colour key") << small << small << true;
    }
    void extremeElementPlaces()
    {
        // A hand-typed element place must not overflow place + size when a tick measures what
        // changed (the sanitizer build stops on it); the element is simply off the face.
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, colourKey);
        if (colourKey)
            QVERIFY(ConfigFile(path()).write(key::BackgroundTransparent, QStringLiteral("开")));
        QVERIFY(ConfigFile(path()).setValue(key::TimeX, x));
        QVERIFY(ConfigFile(path()).setValue(key::TimeY, y));
        Rig r(path());
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        r.w->show();
        // The time's text must change during the tick, as that makes the window measure the
        // element's area; the check after the tick confirms that it did.
        const QString before = r.w->element(Element::Time)->text();
        r.clock.advanceSecs(1);
        r.w->tick();
        QVERIFY(r.w->element(Element::Time)->text() != before);
        const QRect g = r.w->element(Element::Time)->geometry();
        // QRect counts as empty when its right or bottom edge lies before its left or top one, so
        // an overflowed place + size would fail here.
        QVERIFY(!g.isEmpty());
        QVERIFY(!r.w->rect().intersects(g));
    }

    // The colour key's outline is kept between ticks from what each paint reads of its area; after
    // any change it must equal the outline of the whole face rendered afresh.
    void colourKeyOutlineFollowsEachChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("a tick") << 0;
        QTest::newRow("weather text shown") << 1;
        QTest::newRow("element moved") << 2;
        QTest::newRow("element hidden") << 3;
        QTest::newRow("font size") << 4;
        QTest::newRow("background colour") << 5;
        QTest::newRow("window size") << 6;
        QTest::newRow("memo shortened") << 7;
        // The outline may reuse what the last paint rendered, but not once the face has changed.
        QTest::newRow("text changed after a paint") << 8;
    }
    void colourKeyOutlineFollowsEachChange()
    {
        QFETCH(int, change);
        QVERIFY(ConfigFile(path()).write(key::BackgroundTransparent, QStringLiteral("开")));
        Rig r(path());
        QCOMPARE(runStartup(*r.w, r.config, r.lock, r.dialogs), StartupOutcome::Running);
        r.w->show();
        // Past the first paint and what follows it, so each change below must bring its own outline.
        QVERIFY(QTest::qWaitForWindowExposed(r.w.get()));
        QTest::qWait(200);
        r.w->tick();
        // What the window paints, whole and afresh: the outline must hold exactly its pixels that
        // are not see-through, so the face looks the same where the outline is ignored.
        auto wholeFace = [&r] {
            QImage face(r.w->size(), QImage::Format_ARGB32);
            face.fill(Qt::transparent);
            r.w->render(&face, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
            return QRegion(QBitmap::fromImage(face.createMaskFromColor(0x00000000, Qt::MaskInColor)));
        };
        // The outline follows once the new face has been painted.
        QTRY_COMPARE(r.w->mask(), wholeFace());
        // Taken only once the outline has settled; otherwise a late update from the first paint
        // could pass for the effect of the change.
        const QRegion before = r.w->mask();
        switch (change) {
        case 0:
            r.clock.set(r.clock.now().addSecs(1));
            r.w->tick();
            break;
        case 1:
            // No tick follows here, nor after the new window size in case 6: these changes must
            // update the outline by themselves.
            r.el(Element::Weather)->setText(QStringLiteral("广州 多云 25℃"));
            r.el(Element::Weather)->show();
            break;
        case 2:
            r.w->setElementPlace(Element::Date, 150, 40);
            r.w->tick();
            break;
        case 3:
            r.el(Element::Weekday)->hide();
            r.w->tick();
            break;
        case 4:
            r.w->setElementFontSize(Element::Lunar, 30);
            r.w->tick();
            break;
        case 5:
            r.w->setBackgroundColour(255);
            r.w->tick();
            break;
        case 6:
            r.w->setSize(300, 90);
            break;
        case 7:
            // The shorter memo leaves pixels of the old text behind in the outline unless the area
            // it used to cover is read again, so this case tests shrinking.
            QVERIFY(r.config.write(key::Memo, QStringLiteral("短")));
            r.w->tick();
            break;
        case 8:
            // repaint() paints at once and leaves a fresh rendering that could be reused. The new
            // text then makes it outdated before setShape() asks for the outline.
            r.w->repaint();
            r.el(Element::Weekday)->setText(QStringLiteral("星期八"));
            r.w->setShape(r.w->shape()); // asks for the outline before the new text is painted
            break;
        }
        QTRY_COMPARE(r.w->mask(), wholeFace());
        // Guards the test itself: had the change left the outline the same, the comparison above
        // would pass without any update.
        QVERIFY(r.w->mask() != before);
    }

    void shapes()
    {
        Rig r(path());
        r.w->setSize(400, 110);
        r.w->setShape(19);
        const QRegion fold = r.w->mask();
        QVERIFY(!fold.contains(QPoint(2, 2))); // the cut corner
        // The cut runs from (80, 0) to (0, 22). At x = 60 its edge is at y = 22 * (1 - 60 / 80) =
        // 5.5, so y = 3 is still in the part cut off.
        QVERIFY(!fold.contains(QPoint(60, 3)));
        QVERIFY(fold.contains(QPoint(90, 3))); // past (80, 0)
        QVERIFY(fold.contains(QPoint(2, 30))); // below (0, 22)
        QVERIFY(fold.contains(QPoint(399, 0)));
        r.w->setShape(2);
        const QRegion round = r.w->mask();
        QVERIFY(!round.contains(QPoint(0, 0)));
        QVERIFY(!round.contains(QPoint(399, 109)));
        QVERIFY(round.contains(QPoint(11, 11)));
        // The middle of the top edge belongs to the window, so only the corners are taken away.
        QVERIFY(round.contains(QPoint(200, 0)));
        // A new size keeps the outline, recomputed.
        r.w->setSize(200, 300);
        // y = 150 lies below the old height of 110, so this point can be inside only if the
        // outline was computed again for 200 by 300. (199, 299) is the new bottom right corner and
        // must be rounded off.
        QVERIFY(r.w->mask().contains(QPoint(199, 150)));
        QVERIFY(!r.w->mask().contains(QPoint(199, 299)));
        r.w->setShape(0);
        // To Qt an empty mask means no mask at all, so the whole rectangle is shown again.
        QVERIFY(r.w->mask().isEmpty());
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_clockwindow_mainwindow.moc"
