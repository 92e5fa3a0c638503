#pragma once
// Opens the one calendar window beside the clock, or brings it to the front while it is open,
// and keeps it beside the clock when the clock moves.
#include <QObject>
#include <QPointer>
#include <QRect>

namespace hv {

class CalendarWindow;
class Clock;

class CalendarOpener : public QObject {
    Q_OBJECT
public:
    explicit CalendarOpener(const Clock &clock, QObject *parent = nullptr);
    ~CalendarOpener() override;
    CalendarWindow *window() const;

    // clockFrame: the clock window's frame on the screen.
    void open(const QRect &clockFrame);
    void follow(const QRect &clockFrame);

private:
    void place(const QRect &clockFrame);

    const Clock &m_clock;
    QPointer<CalendarWindow> m_window;
};

} // namespace hv
