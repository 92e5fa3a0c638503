#pragma once
// The calendar's drawing surface: it keeps the last month painted on it until another month is
// painted, so a rejected year or month leaves the old grid in view.
#include "calendar/calendarlayout.h"

#include <QImage>
#include <QWidget>

class QPainter;

namespace hv {

// Paints a page's items; the target is cleared to white first.
void paintCalendarPage(QPainter &painter, const QRect &target, const CalendarPage &page);

class CalendarCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int canvasWidth = 440;
    static constexpr int canvasHeight = 270;

    explicit CalendarCanvas(QWidget *parent = nullptr);

    void paintPage(const CalendarPage &page);
    const QImage &picture() const { return m_picture; }
    // What assistive technology reads: the texts on the canvas, in drawing order.
    QString paintedText() const { return m_paintedText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_paintedText;
};

} // namespace hv
