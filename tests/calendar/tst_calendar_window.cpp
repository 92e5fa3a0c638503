/*
 * Drives the calendar window with synthetic keys and mouse events and compares it with a page laid
 * out and painted apart from it. That reference comes from layoutCalendar() and
 * paintCalendarPage(), so most checks ask whether the window shows the right month, while the
 * marks test measures the painted page itself. Controls are found by object name, so renaming one
 * breaks its tests. A FakeClock sets the month a window opens on, which keeps results independent
 * of the day of the run. The last test goes through CalendarOpener, which places the window
 * relative to the clock's rectangle.
 */
#include "calendar/calendarcanvas.h"
#include "calendar/calendarlayout.h"
#include "calendar/calendaropener.h"
#include "calendar/calendarplace.h"
#include "calendar/calendarwindow.h"
#include "core/platform/fake/fakeclock.h"
#include "ui/colour.h"
#include "ui/fonts.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace hv;

// Qt Test runs the slots on one instance, so m_clock is shared between them. No slot sets it; the
// test that needs another date makes its own clock.
class TestCalendarWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void opensOnTheCurrentMonth();
    void opensOutsideTheLunarTable_data();
    void opensOutsideTheLunarTable();
    void typedYearOrMonthOutOfRange_data();
    void typedYearOrMonthOutOfRange();
    void navigation_data();
    void navigation();
    void clickAreasTurnTheMonth();
    void dragAreasMoveTheWindow_data();
    void dragAreasMoveTheWindow();
    void closeLabelDestroysTheWindow();
    void canvasTellsItsText();
    void marksSitInTheirCorner();
    void openerKeepsOneWindowBesideTheClock();

private:
    // The clock reads 2020-03-20.
    FakeClock m_clock;
};

namespace {

// Looks up a control by object name at any depth below w. A missing name ends the whole program
// through qFatal(), so callers can use the result without a null check.
template <class W = QWidget> W *child(QWidget *w, const char16_t *name)
{
    W *c = w->findChild<W *>(QString::fromUtf16(name));
    if (!c)
        qFatal("no control %s", qPrintable(QString::fromUtf16(name)));
    return c;
}

// Paints the page expected for a month, without a window. QImage equality covers size and format
// as well as pixels, so both have to match those of canvas()->picture(). The image starts
// uninitialised, so the comparison relies on paintCalendarPage() covering the whole rectangle.
QImage rendered(int year, int month, const QDate &today)
{
    QImage img(CalendarCanvas::canvasWidth, CalendarCanvas::canvasHeight, QImage::Format_RGB32);
    QPainter p(&img);
    paintCalendarPage(p, img.rect(), layoutCalendar(year, month, today));
    return img;
}

// Sends one key event per character, so the window meets the intermediate texts too. Select all
// and Backspace empty the box first; with an empty text nothing more happens.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

void TestCalendarWindow::initTestCase()
{
    // Has to come before the first window: the fonts decide the size of labels that fit themselves
    // to their text and of the boxes measured in the marks test.
    installFontSubstitutions();
}

void TestCalendarWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place"); // an empty size: the label sizes itself to its text
    QTest::addColumn<QString>("text");

    QTest::newRow("上年按钮") << "上年按钮"
                              << "QPushButton" << QRect(1, 10, 25, 18) << "<";
    QTest::newRow("年份编辑框") << "年份编辑框"
                                << "QLineEdit" << QRect(24, 9, 45, 18) << "2020";
    QTest::newRow("下年按钮") << "下年按钮"
                              << "QPushButton" << QRect(70, 10, 20, 18) << ">";
    QTest::newRow("年标签") << "年标签"
                            << "QLabel" << QRect(94, 11, 0, 0) << "年";
    QTest::newRow("上个月按钮") << "上个月按钮"
                                << "QPushButton" << QRect(115, 10, 23, 18) << "<";
    QTest::newRow("月份编辑框") << "月份编辑框"
                                << "QLineEdit" << QRect(141, 9, 24, 18) << "3";
    QTest::newRow("下个月按钮") << "下个月按钮"
                                << "QPushButton" << QRect(166, 10, 23, 18) << ">";
    QTest::newRow("月标签") << "月标签"
                            << "QLabel" << QRect(188, 11, 0, 0) << "月";
    QTest::newRow("农历标签") << "农历标签"
                              << "QLabel" << QRect(221, 9, 170, 20) << " 庚子年(鼠)";
    QTest::newRow("退出标签") << "退出标签"
                              << "QLabel" << QRect(404, 5, 0, 0) << "x";
    QTest::newRow("拖动标签3") << "拖动标签3"
                               << "QLabel" << QRect(0, 31, 456, 44) << "";
    QTest::newRow("星期外形框") << "星期外形框"
                                << "QFrame" << QRect(2, 38, 440, 28) << "";
    // Positions are relative to the parent: the window for the rows up to here, this canvas for
    // the three that follow.
    QTest::newRow("日历画板") << "日历画板"
                              << "hv::CalendarCanvas" << QRect(4, 67, 440, 270) << "";
    QTest::newRow("上月标签") << "上月标签"
                              << "QLabel" << QRect(1, 16, 132, 256) << "";
    // The areas overlap: 上月标签 ends at x 132 and this one starts at 131; it ends at 322, while 下月标签
    // starts at 305. Stacking order decides who gets a click there, so the tests aim at points
    // that a single area covers.
    QTest::newRow("拖放标签") << "拖放标签"
                              << "QLabel" << QRect(131, 0, 192, 267) << "";
    QTest::newRow("下月标签") << "下月标签"
                              << "QLabel" << QRect(305, 8, 136, 257) << "";
}

void TestCalendarWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);

    CalendarWindow w(m_clock);
    auto *c = w.findChild<QWidget *>(name);
    QVERIFY(c);
    QCOMPARE(c->metaObject()->className(), kind.toLatin1());
    QCOMPARE(c->accessibleDescription(), name);
    // Labels that size themselves are checked by position alone, since their size depends on the
    // font.
    if (place.isEmpty())
        QCOMPARE(c->pos(), place.topLeft());
    else
        QCOMPARE(c->geometry(), place);
    // The frame and the canvas match none of these casts, so their text column isn't compared.
    if (auto *l = qobject_cast<QLabel *>(c))
        QCOMPARE(l->text(), text);
    else if (auto *b = qobject_cast<QPushButton *>(c))
        QCOMPARE(b->text(), text);
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        QCOMPARE(e->text(), text);
    // The three areas on the grid sit on the canvas; everything else on the window.
    const bool onCanvas = name == "上月标签" || name == "拖放标签" || name == "下月标签";
    QCOMPARE(c->parentWidget()->objectName(), onCanvas ? QStringLiteral("日历画板") : w.objectName());
}

void TestCalendarWindow::opensOnTheCurrentMonth()
{
    CalendarWindow w(m_clock);
    QCOMPARE(w.windowTitle(), QStringLiteral("日历"));
    QCOMPARE(w.size(), QSize(450, 340));
    // Opacity is a fraction from 0 to 1; scaling and rounding give back the step out of 255: 245 /
    // 255 is about 0.961.
    QCOMPARE(qRound(w.windowOpacity() * 255), 245);
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.canvas()->picture(), rendered(2020, 3, m_clock.now().date()));

    // The weekday header, Sunday first, over the columns of the grid.
    auto *header = child<QFrame>(&w, u"星期外形框");
    // findChildren() returns the labels in child order, so i is the column as long as they are
    // added from Sunday to Saturday.
    const QList<QLabel *> days = header->findChildren<QLabel *>();
    QCOMPARE(days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(days[i]->text(), QStringLiteral("日一二三四五六").mid(i, 1));
        // Columns start 64 apart and are 56 wide; the last ends at 6 * 64 + 56 = 440, the width of
        // the header frame.
        QCOMPARE(days[i]->geometry(), QRect(64 * i, 0, 56, 28));
        QCOMPARE(days[i]->accessibleDescription(), days[i]->objectName());
    }
}

void TestCalendarWindow::opensOutsideTheLunarTable_data()
{
    QTest::addColumn<QDate>("today");
    // The window goes by the year, and its 1902-2047 is narrower than the lunar table, which still
    // covers most of 1901 and all of 2048.
    QTest::newRow("2050") << QDate(2050, 6, 1);
    QTest::newRow("2049, past the table's last day") << QDate(2049, 1, 1);
    QTest::newRow("1901, before its first day") << QDate(1901, 2, 18);
}

void TestCalendarWindow::opensOutsideTheLunarTable()
{
    // Opened in a year the table does not know, it shows the range and draws no lunar day.
    QFETCH(QDate, today);
    FakeClock clock(QDateTime(today, QTime(12, 0)));
    CalendarWindow w(clock);
    w.show();
    QCOMPARE(w.headerLabel()->text(), QStringLiteral("※※ 年份应在1902-2047之间 ※※"));
    // No month was shown before, so there is no grid to keep. In typedYearOrMonthOutOfRange() the
    // earlier grid remains instead.
    QCOMPARE(w.canvas()->paintedText(), QString());
}

void TestCalendarWindow::typedYearOrMonthOutOfRange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("header");

    const QString year = QStringLiteral("※※ 年份应在1902-2047之间 ※※");
    // The blank before the closing marks is a full-width space (U+3000) here, but an ordinary one
    // in the year message.
    const QString month = QStringLiteral("※※ 月份数应在 1-12 之间　※※");
    QTest::newRow("2048") << "年份编辑框"
                          << "2048" << year;
    QTest::newRow("1901") << "年份编辑框"
                          << "1901" << year;
    QTest::newRow("not a number") << "年份编辑框"
                                  << "abc" << year;
    QTest::newRow("month 13") << "月份编辑框"
                              << "13" << month;
    QTest::newRow("month 0") << "月份编辑框"
                             << "0" << month;
}

void TestCalendarWindow::typedYearOrMonthOutOfRange()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, header);

    CalendarWindow w(m_clock);
    w.show();
    // Typing "13" shows January on the way; the last key is the one that must change nothing.
    typeInto(w.findChild<QLineEdit *>(box), typed.chopped(1));
    // The state just before the last key. For 13 that is January 2020; for 0 the box is empty; for
    // the years a prefix such as 204 is itself out of range, so March 2020 is still drawn.
    const QImage before = w.canvas()->picture();
    const QString paintedBefore = w.canvas()->paintedText();
    QTest::keyClicks(w.findChild<QLineEdit *>(box), typed.right(1));

    QCOMPARE(w.findChild<QLineEdit *>(box)->text(), typed);
    QCOMPARE(w.headerLabel()->text(), header);
    // The grid keeps the month it showed.
    QCOMPARE(w.canvas()->picture(), before);
    QCOMPARE(w.canvas()->paintedText(), paintedBefore);
}

void TestCalendarWindow::navigation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("newYear");
    QTest::addColumn<QString>("newMonth");

    // The clock's year is 2020.
    QTest::newRow("next month from December keeps the year") << "下个月按钮"
                                                             << "2030"
                                                             << "12"
                                                             << "2030"
                                                             << "1";
    QTest::newRow("previous month from January keeps the year") << "上个月按钮"
                                                                << "2030"
                                                                << "1"
                                                                << "2030"
                                                                << "12";
    QTest::newRow("next month") << "下个月按钮"
                                << "2030"
                                << "5"
                                << "2030"
                                << "6";
    QTest::newRow("previous month") << "上个月按钮"
                                    << "2030"
                                    << "5"
                                    << "2030"
                                    << "4";
    QTest::newRow("next year") << "下年按钮"
                               << "2030"
                               << "5"
                               << "2031"
                               << "5";
    QTest::newRow("previous year") << "上年按钮"
                                   << "2030"
                                   << "5"
                                   << "2029"
                                   << "5";
    // 2047 + 1 = 2048 leaves the accepted years, so the clock's year replaces it; the month stays.
    QTest::newRow("next year from 2047 gives the current year") << "下年按钮"
                                                                << "2047"
                                                                << "5"
                                                                << "2020"
                                                                << "5";
    QTest::newRow("previous year from 1902 gives the current year") << "上年按钮"
                                                                    << "1902"
                                                                    << "5"
                                                                    << "2020"
                                                                    << "5";
    // The fraction is cut, not rounded: 2030.8 steps to 2031, where rounding first would give
    // 2032.
    QTest::newRow("next year drops a fraction") << "下年按钮"
                                                << "2030.8"
                                                << "5"
                                                << "2031"
                                                << "5";
    // A month button doesn't step the year but still applies the check, so 2048 becomes 2020 while
    // 5 moves on to 6.
    QTest::newRow("a month step checks the year too") << "下个月按钮"
                                                      << "2048"
                                                      << "5"
                                                      << "2020"
                                                      << "6";
    QTest::newRow("far past the range") << "下年按钮"
                                        << "2100"
                                        << "5"
                                        << "2020"
                                        << "5";
    // The check compares text: "1000" sorts before "1901" ...
    QTest::newRow("four digits before the range") << "下年按钮"
                                                  << "999"
                                                  << "5"
                                                  << "2020"
                                                  << "5";
    // ... while "196" sorts between "1901" and "2048" and stays, showing the year message.
    QTest::newRow("three digits pass the text check") << "下年按钮"
                                                      << "195"
                                                      << "5"
                                                      << "196"
                                                      << "5";
}

void TestCalendarWindow::navigation()
{
    QFETCH(QString, button);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, newYear);
    QFETCH(QString, newMonth);

    CalendarWindow w(m_clock);
    w.show();
    w.yearBox()->setText(year);
    w.monthBox()->setText(month);
    // The event goes straight to the button, whatever may lie over it; clickAreasTurnTheMonth()
    // looks its targets up by position.
    QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);

    QCOMPARE(w.yearBox()->text(), newYear);
    QCOMPARE(w.monthBox()->text(), newMonth);
    const CalendarPage expected = layoutCalendar(newYear.toInt(), newMonth.toInt(), m_clock.now().date());
    QCOMPARE(w.headerLabel()->text(), expected.header);
    // Skipped for 196: as text it lies between "1901" and "2048", since its third character 6
    // sorts after 0, but the layout refuses the number, so there is no page to compare.
    if (expected.outcome == CalendarPage::Drawn)
        QCOMPARE(w.canvas()->picture(), rendered(newYear.toInt(), newMonth.toInt(), m_clock.now().date()));
}

void TestCalendarWindow::clickAreasTurnTheMonth()
{
    CalendarWindow w(m_clock);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The canvas sits at (4, 67) in the window, so its point (60, 130) becomes (64, 197).
    const QPoint leftThird = w.canvas()->mapTo(&w, QPoint(60, 130));
    const QPoint rightThird = w.canvas()->mapTo(&w, QPoint(400, 130));
    const QPoint middle = w.canvas()->mapTo(&w, QPoint(220, 130));

    // Clicks land on whichever area is under the pointer, as a user's would.
    auto press = [&](QPoint p) {
        // childAt() returns the topmost visible child, so an area covered by another control would
        // fail the month checks below. Event positions are local to the target, hence mapFrom().
        QWidget *target = w.childAt(p);
        QVERIFY(target);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&w, p));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&w, p));
    };
    press(rightThird);
    QCOMPARE(w.monthBox()->text(), QStringLiteral("4"));
    press(rightThird);
    QCOMPARE(w.monthBox()->text(), QStringLiteral("5"));
    press(leftThird);
    QCOMPARE(w.monthBox()->text(), QStringLiteral("4"));
    // The middle is a drag area: a press and release without a move must leave month and year
    // alone.
    press(middle);
    QCOMPARE(w.monthBox()->text(), QStringLiteral("4"));
    QCOMPARE(w.yearBox()->text(), QStringLiteral("2020"));
    QCOMPARE(w.canvas()->picture(), rendered(2020, 4, m_clock.now().date()));
}

void TestCalendarWindow::dragAreasMoveTheWindow_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QPoint>("at"); // in the area

    QTest::newRow("weekday header") << "拖动标签3" << QPoint(100, 15);
    QTest::newRow("middle of the grid") << "拖放标签" << QPoint(90, 120);
    QTest::newRow("年") << "年标签" << QPoint(3, 3);
    QTest::newRow("月") << "月标签" << QPoint(3, 3);
    QTest::newRow("header") << "农历标签" << QPoint(30, 8);
}

void TestCalendarWindow::dragAreasMoveTheWindow()
{
    QFETCH(QString, area);
    QFETCH(QPoint, at);

    CalendarWindow w(m_clock);
    w.move(200, 150);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Read once the window is exposed, because the window system may place it elsewhere than
    // asked. The checks below are relative to this point.
    const QPoint start = w.pos();
    auto *a = w.findChild<QWidget *>(area);
    QTest::mousePress(a, Qt::LeftButton, {}, at);
    // The window has the mouse while it is dragged.
    QCOMPARE(QWidget::mouseGrabber(), &w);
    // The window holds the mouse now, so the next events go to it in its own coordinates. For 年标签
    // at (94, 11) the point (3, 3) becomes (97, 14).
    const QPoint inWindow = a->mapTo(&w, at);
    QTest::mouseMove(&w, inWindow + QPoint(30, 20));
    QTRY_COMPARE(w.pos(), start + QPoint(30, 20));
    // The window has followed the pointer by (30, 20), so the pointer is at the same spot inside
    // the window as at the press.
    QTest::mouseRelease(&w, Qt::LeftButton, {}, inWindow);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // A drag that starts on the grid must not turn the month.
    QCOMPARE(w.monthBox()->text(), QStringLiteral("3"));
}

void TestCalendarWindow::closeLabelDestroysTheWindow()
{
    // On the heap, because closing deletes the window; a QPointer turns null when that happens.
    QPointer<CalendarWindow> w = new CalendarWindow(m_clock);
    w->show();
    // The press alone has to close the window; no release follows. The deletion may wait for the
    // event loop, which the polling check below keeps running.
    QTest::mousePress(child(w, u"退出标签"), Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(w.isNull());
}

void TestCalendarWindow::canvasTellsItsText()
{
    CalendarWindow w(m_clock);
    w.yearBox()->setText(QStringLiteral("2019"));
    w.monthBox()->setText(QStringLiteral("11"));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w.canvas());
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Description), QStringLiteral("日历画板"));
    const QString text = a->text(QAccessible::Name);
    // The text opens with the year, then gives day number and cell line in turn. A lunar month
    // starts on the 26th, which shows the month's name in place of 初一, so the 30th is 初五.
    QVERIFY2(text.startsWith(QStringLiteral("2019 1 初五 2 初六")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("26 十一月大")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("30 初五")), qPrintable(text));

    // An official day off or make-up workday is read with its day.
    w.yearBox()->setText(QStringLiteral("2024"));
    w.monthBox()->setText(QStringLiteral("2"));
    const QString february = a->text(QAccessible::Name);
    // The leading blank keeps the 4 from matching 14 or 24, and the next day number shows that
    // nothing else follows the mark.
    QVERIFY2(february.contains(QStringLiteral(" 4 立春 班 5 廿六 ")), qPrintable(february));
    QVERIFY2(february.contains(QStringLiteral(" 10 春节 休 11 ")), qPrintable(february));
    QVERIFY2(february.contains(QStringLiteral(" 18 初九 班 19 雨水 ")), qPrintable(february));
}

void TestCalendarWindow::marksSitInTheirCorner()
{
    // February 2024: 休 on 10-17 (10 and 17 in the Saturday column, the narrowest corner), 班
    // on 4 and 18. Measured with the fonts the canvas really uses.
    const CalendarPage page = layoutCalendar(2024, 2, QDate());
    // Takes the same arguments as the page above, because item positions serve as pixel
    // coordinates in this image. With a null date no cell is today.
    const QImage img = rendered(2024, 2, QDate());
    // The box of an item's text, from its top left corner. Points become pixels at a fixed 96 dpi,
    // whatever the screen has: 9 points would be 12 pixels.
    auto boxOf = [](const CalendarDrawItem &item) {
        QFont f(item.family);
        f.setPixelSize(qRound(item.points * 96 / 72.0));
        f.setBold(item.bold);
        const QFontMetrics fm(f);
        return QRect(item.pos, QSize(fm.horizontalAdvance(item.text), fm.height()));
    };
    QStringList marks;
    // Item 0 is left out here and in the inner loop, so an overlap with it doesn't count.
    for (qsizetype i = 1; i < page.items.size(); ++i) {
        const CalendarDrawItem &mark = page.items[i];
        // A mark is known by its point size alone; other text drawn at that size would be
        // collected too and upset the final comparison.
        if (mark.points != markPoints)
            continue;
        const QRect box = boxOf(mark);
        const QByteArray where = QStringLiteral("%1 %2,%3").arg(mark.text).arg(box.x()).arg(box.y()).toUtf8();
        QVERIFY2(img.rect().contains(box), where.constData());
        for (qsizetype j = 1; j < page.items.size(); ++j)
            if (j != i)
                QVERIFY2(!box.intersects(boxOf(page.items[j])), where.constData());
        // The ground fills the box behind a white character.
        const QRgb ground = colourFromBgr(mark.background).rgb();
        int groundPixels = 0, whitePixels = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // Pixels of an RGB32 image read back with full alpha, as does QColor::rgb(), so
                // the two values compare directly.
                groundPixels += img.pixel(x, y) == ground;
                whitePixels += qGray(img.pixel(x, y)) > 200; // the character, smoothed
            }
        // The strokes and their smoothed edges hide part of the ground, so a quarter is enough: in
        // a box of 12 by 16, more than 48 pixels.
        QVERIFY2(groundPixels > box.width() * box.height() / 4, where.constData());
        QVERIFY2(whitePixels > 4, where.constData());
        marks << mark.text;
    }
    // Ten marks in day order: the 4th, the 10th to 17th, the 18th. Without this the loop could
    // find no mark at all and still pass.
    QCOMPARE(marks.join(QString()), QStringLiteral("班休休休休休休休休班"));
}

void TestCalendarWindow::openerKeepsOneWindowBesideTheClock()
{
    const QRect clock(510, 10, 400, 110);
    CalendarOpener opener(m_clock);
    QVERIFY(!opener.window());
    opener.follow(clock); // nothing open: nothing to move

    opener.open(clock);
    QPointer<CalendarWindow> first = opener.window();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->parentWidget());
    // At the default width its right edge meets the clock's left edge.
    QCOMPARE(first->pos(), QPoint(60, 10));
    // QRect::right() is the last column inside, so one is added: 60 + 450 - 1 + 1 = 510.
    QCOMPARE(first->frameGeometry().right() + 1, clock.left());

    // A year other than the clock's tags this window; one created anew would read 2020.
    first->yearBox()->setText(QStringLiteral("2030"));
    opener.open(clock);
    QCOMPARE(opener.window(), first.data());
    QCOMPARE(first->yearBox()->text(), QStringLiteral("2030")); // not created again

    const QRect moved(700, 300, 300, 110);
    opener.follow(moved);
    QCOMPARE(first->pos(), calendarPlace(moved));
    // Both fixed positions fit x = left - width - 50: 510 - 400 - 50 = 60 and 700 - 300 - 50 =
    // 350. Beside a clock 300 wide the calendar, itself 450 wide, therefore reaches 100 pixels
    // over it.
    QCOMPARE(first->pos(), QPoint(350, 300));

    // A clock near the screen's left edge: the calendar shows whole on the screen, not beside it.
    const QRect screen = first->screen()->geometry();
    // By the same sum x would be 100 - 400 - 50, or 350 pixels left of the screen, so it is held
    // at the screen's edge.
    const QRect nearLeft(screen.left() + 100, screen.top() + 10, 400, 110);
    opener.follow(nearLeft);
    QCOMPARE(first->pos(), QPoint(screen.left(), screen.top() + 10));
    QVERIFY(screen.contains(first->geometry()));

    first->close();
    QTRY_VERIFY(first.isNull());
    // Once the window is gone the opener must report none, and follow() has to accept that state
    // again.
    QVERIFY(!opener.window());
    opener.follow(clock);

    opener.open(nearLeft);
    QVERIFY(opener.window());
    QCOMPARE(opener.window()->pos(), QPoint(screen.left(), screen.top() + 10));
    // The new window starts from the clock; the 2030 entered in the old one is not carried over.
    QCOMPARE(opener.window()->yearBox()->text(), QStringLiteral("2020"));
    QCOMPARE(opener.window()->monthBox()->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestCalendarWindow)
#include "tst_calendar_window.moc"
