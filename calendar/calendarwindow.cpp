/*
 * Builds the calendar window at fixed coordinates and keeps its grid in step with the year and
 * month boxes. An arrow button or a press on an outer third of the grid goes through stepYear or
 * stepMonth, which only rewrite box text; textChanged then runs drawCalendar, which lays out a
 * page and hands it to the canvas. Typing takes the same route, without the year check that
 * follows a step. Label presses arrive through eventFilter, which also starts a window drag. The
 * clock is held by reference and must outlive the window.
 */
#include "calendar/calendarwindow.h"

#include "calendar/calendarcanvas.h"
#include "calendar/calendarlayout.h"
#include "core/platform/clock.h"
#include "core/textutil.h"
#include "ui/named.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace hv {

namespace {

template <class W> W *placed(W *w, const QString &name, int x, int y, int width, int height)
{
    named(w, name);
    w->setGeometry(x, y, width, height);
    return w;
}

// A label with no background of its own: whatever lies below shows through.
QLabel *areaLabel(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *l = named(new QLabel(text, parent), name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel *areaLabel(QWidget *parent, const QString &name, int x, int y, int width, int height)
{
    return placed(new QLabel(parent), name, x, y, width, height);
}

} // namespace

CalendarWindow::CalendarWindow(const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_clock(clock)
{
    named(this, QStringLiteral("CalendarWindow"));
    setWindowTitle(QStringLiteral("日历"));
    // Set before any child exists: children inherit it, and areaLabel's adjustSize measures the
    // year and month signs in it.
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(450, 340);

    auto *previousYearButton = placed(new QPushButton(QStringLiteral("<"), this), QStringLiteral("上年按钮"), 1, 10, 25,
                                      18);
    m_yearBox = placed(new QLineEdit(this), QStringLiteral("年份编辑框"), 24, 9, 45, 18);
    auto *nextYearButton = placed(new QPushButton(QStringLiteral(">"), this), QStringLiteral("下年按钮"), 70, 10, 20,
                                  18);
    QLabel *yearLabel = areaLabel(this, QStringLiteral("年标签"), QStringLiteral("年"), 94, 11);
    auto *previousMonthButton = placed(new QPushButton(QStringLiteral("<"), this), QStringLiteral("上个月按钮"), 115,
                                       10, 23, 18);
    m_monthBox = placed(new QLineEdit(this), QStringLiteral("月份编辑框"), 141, 9, 24, 18);
    auto *nextMonthButton = placed(new QPushButton(QStringLiteral(">"), this), QStringLiteral("下个月按钮"), 166, 10,
                                   23, 18);
    QLabel *monthLabel = areaLabel(this, QStringLiteral("月标签"), QStringLiteral("月"), 188, 11);
    m_header = areaLabel(this, QStringLiteral("农历标签"), 221, 9, 170, 20);
    m_header->setText(QStringLiteral("天干地支"));
    m_closeLabel = areaLabel(this, QStringLiteral("退出标签"), QStringLiteral("x"), 404, 5);
    m_closeLabel->setCursor(Qt::PointingHandCursor);

    for (QPushButton *b : {previousYearButton, nextYearButton, previousMonthButton, nextMonthButton})
        b->setFocusPolicy(Qt::NoFocus); // the boxes keep the keyboard

    auto *weekdays = placed(new QFrame(this), QStringLiteral("星期外形框"), 2, 38, 440, 28);
    weekdays->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QString names = QStringLiteral("日一二三四五六");
    for (int i = 0; i < 7; ++i) {
        // Columns are 64 px apart and 56 wide, so the last one starts at 384 and ends at 440, the
        // frame's full width.
        auto *l = placed(new QLabel(names.mid(i, 1), weekdays), QStringLiteral("星期头") + names.at(i), 64 * i, 0, 56,
                         28);
        l->setAlignment(Qt::AlignCenter);
    }
    // Over the weekday header, so a press there moves the window.
    QLabel *headerDrag = areaLabel(this, QStringLiteral("拖动标签3"), 0, 31, 456, 44);

    m_canvas = placed(new CalendarCanvas(this), QStringLiteral("日历画板"), 4, 67, CalendarCanvas::canvasWidth,
                      CalendarCanvas::canvasHeight);
    // Invisible click areas over the grid: left third back, right third on, the middle drags.
    m_previousMonthArea = areaLabel(m_canvas, QStringLiteral("上月标签"), 1, 16, 132, 256);
    // The three areas overlap, and where two meet the one created later takes the press: x 131 and
    // 132 drag although the left area reaches them, and x 305 to 322 go to the next month.
    QLabel *gridDrag = areaLabel(m_canvas, QStringLiteral("拖放标签"), 131, 0, 192, 267);
    m_nextMonthArea = areaLabel(m_canvas, QStringLiteral("下月标签"), 305, 8, 136, 257);

    m_dragAreas = {headerDrag, gridDrag, yearLabel, monthLabel, m_header};
    for (QWidget *w : {static_cast<QWidget *>(m_closeLabel), static_cast<QWidget *>(m_previousMonthArea),
                       static_cast<QWidget *>(m_nextMonthArea)})
        w->installEventFilter(this);
    for (QWidget *w : m_dragAreas)
        w->installEventFilter(this);

    connect(previousYearButton, &QPushButton::clicked, this, &CalendarWindow::previousYear);
    connect(nextYearButton, &QPushButton::clicked, this, &CalendarWindow::nextYear);
    connect(previousMonthButton, &QPushButton::clicked, this, &CalendarWindow::previousMonth);
    connect(nextMonthButton, &QPushButton::clicked, this, &CalendarWindow::nextMonth);
    connect(m_yearBox, &QLineEdit::textChanged, this, &CalendarWindow::drawCalendar);
    connect(m_monthBox, &QLineEdit::textChanged, this, &CalendarWindow::drawCalendar);

    // Comes last because it draws, which needs the boxes, the header label, the canvas and the
    // connections.
    onCalendarCreated();
}

int CalendarWindow::currentYear() const
{
    return m_clock.now().date().year();
}

void CalendarWindow::onCalendarCreated()
{
    const QDate today = m_clock.now().date();
    // The first of these meets an empty month box and shows the month message for an instant.
    m_yearBox->setText(QString::number(today.year()));
    m_monthBox->setText(QString::number(today.month()));
    drawCalendar();
    setWindowOpacity(245 / 255.0);
}

void CalendarWindow::drawCalendar()
{
    const CalendarPage page = layoutCalendar(toInt(m_yearBox->text()), toInt(m_monthBox->text()), m_clock.now().date());
    m_header->setText(page.header);
    // For any other outcome only the header changes; the canvas is given no new page.
    if (page.outcome == CalendarPage::Drawn)
        m_canvas->paintPage(page);
}

void CalendarWindow::stepYear(int by)
{
    // Widened to 64 bits so that a step from the largest int does not overflow. setText draws at
    // once, so a year beyond the limits is laid out before checkYear replaces it.
    m_yearBox->setText(QString::number(qint64(toInt(m_yearBox->text())) + by));
    checkYear();
}

void CalendarWindow::checkYear()
{
    // Compared as text, byte by byte: "999" counts as after "2048" and "10000" as before "1901".
    const QByteArray year = toGbk(m_yearBox->text());
    // Both bounds are themselves refused: a step on from 2047 gives 2048 and lands in the clock's
    // year, as does a step back from 1902.
    if (year >= QByteArrayLiteral("2048") || year <= QByteArrayLiteral("1901"))
        m_yearBox->setText(QString::number(currentYear()));
}

void CalendarWindow::stepMonth(int by)
{
    // From 12, a step forward first writes 13, which already triggers a draw, and the lines below
    // turn it into 1. Only 13 and 0 wrap: a typed 20 steps to 21 and stays there.
    m_monthBox->setText(QString::number(qint64(toInt(m_monthBox->text())) + by));
    // The year stays as it is when the month wraps.
    if (m_monthBox->text() == QLatin1String("13"))
        m_monthBox->setText(QStringLiteral("1"));
    else if (m_monthBox->text() == QLatin1String("0"))
        m_monthBox->setText(QStringLiteral("12"));
    checkYear();
}

void CalendarWindow::nextYear()
{
    stepYear(1);
}

void CalendarWindow::previousYear()
{
    stepYear(-1);
}

void CalendarWindow::nextMonth()
{
    stepMonth(1);
}

void CalendarWindow::previousMonth()
{
    stepMonth(-1);
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    if (w == m_closeLabel) {
        // Makes closing destroy the window even if its creator did not ask for that. Qt defers the
        // deletion, so the members stay valid until this handler returns.
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    } else if (w == m_nextMonthArea) {
        nextMonth();
    } else if (w == m_previousMonthArea) {
        previousMonth();
    } else if (m_dragAreas.contains(w)) {
        // The press position is relative to the label, so it is mapped to the window, the widget
        // that moves.
        m_drag.start(this, me->globalPosition().toPoint(), w->mapTo(this, me->position().toPoint()));
    } else {
        return QWidget::eventFilter(watched, event);
    }
    return true;
}

// Labels leave mouse moves and releases unhandled, so Qt passes them up to their parents; that is
// how a drag begun on a label gets here and to mouseReleaseEvent.
void CalendarWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.follow(this, event);
}

void CalendarWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.finish(this, event);
}

} // namespace hv
