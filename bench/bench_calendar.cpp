// Time to draw one month in the calendar window (budget 5 ms): drawCalendar on the real window,
// layout and painting, for every month it can show. Exits 1 when the budget is missed.
#include "calendar/calendarcanvas.h"
#include "calendar/calendarlayout.h"
#include "calendar/calendarwindow.h"
#include "core/platform/linux/systemclock.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace hv;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();

    SystemClock clock;
    CalendarWindow window(clock);
    const QDate today = clock.now().date();

    // Per month the best of three draws: the machine is shared, and a single draw can be caught
    // by another process. The window already drew once when it was created, so fonts are loaded.
    std::vector<double> drawMs, layoutMs, paintMs;
    QImage image(CalendarCanvas::canvasWidth, CalendarCanvas::canvasHeight, QImage::Format_RGB32);
    for (int y = calendarFirstYear; y <= calendarLastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            {
                const QSignalBlocker by(window.yearBox()), bm(window.monthBox());
                window.yearBox()->setText(QString::number(y));
                window.monthBox()->setText(QString::number(m));
            }
            double bestDraw = 1e300, bestLayout = 1e300, bestPaint = 1e300;
            for (int r = 0; r < 3; ++r) {
                QElapsedTimer t;
                t.start();
                window.drawCalendar();
                bestDraw = std::min(bestDraw, t.nsecsElapsed() / 1e6);

                t.restart();
                const CalendarPage page = layoutCalendar(y, m, today);
                bestLayout = std::min(bestLayout, t.nsecsElapsed() / 1e6);

                t.restart();
                QPainter p(&image);
                paintCalendarPage(p, image.rect(), page);
                p.end();
                bestPaint = std::min(bestPaint, t.nsecsElapsed() / 1e6);
            }
            drawMs.push_back(bestDraw);
            layoutMs.push_back(bestLayout);
            paintMs.push_back(bestPaint);
        }
    }

    auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%s: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms over %zu months\n", what,
                    v[v.size() / 2], v[v.size() * 99 / 100], v.back(), v.size());
        return v.back();
    };
    const double worst = report("drawCalendar (layout + paint + header)", drawMs);
    report("  layout alone", layoutMs);
    report("  paint alone", paintMs);
    if (worst > 5.0) {
        std::printf("FAIL: a month takes more than 5 ms to draw\n");
        return 1;
    }
    return 0;
}
