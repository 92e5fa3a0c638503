#pragma once
// The month calendar window: year and month boxes with their arrows, a weekday header and the
// grid. The two boxes are its whole model; every change of either redraws.
#include "ui/windowdrag.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;

namespace hv {

class CalendarCanvas;
class Clock;

class CalendarWindow : public QWidget {
    Q_OBJECT
public:
    // Runs onCalendarCreated: the window shows the clock's current month when it appears.
    explicit CalendarWindow(const Clock &clock, QWidget *parent = nullptr);

    QLineEdit *yearBox() const { return m_yearBox; }
    QLineEdit *monthBox() const { return m_monthBox; }
    QLabel *headerLabel() const { return m_header; }
    CalendarCanvas *canvas() const { return m_canvas; }

public Q_SLOTS:
    void drawCalendar();
    void nextYear();
    void previousYear();
    void nextMonth();
    void previousMonth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onCalendarCreated();
    void stepYear(int by);
    void stepMonth(int by);
    void checkYear();
    int currentYear() const;

    const Clock &m_clock;
    QLineEdit *m_yearBox = nullptr;
    QLineEdit *m_monthBox = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_closeLabel = nullptr;
    QLabel *m_previousMonthArea = nullptr;
    QLabel *m_nextMonthArea = nullptr;
    CalendarCanvas *m_canvas = nullptr;
    QList<QWidget *> m_dragAreas;
    WindowDrag m_drag;
};

} // namespace hv
