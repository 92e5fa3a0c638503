#include "core/screenfit.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace hv {

namespace {

// Geometry in 64 bits: a hand-typed place near INT_MAX plus a size must not overflow.
struct Box {
    qint64 left, top, right, bottom; // right and bottom exclusive
    explicit Box(const QRect &r)
        : left(r.x()), top(r.y()), right(qint64(r.x()) + std::max(1, r.width())),
          bottom(qint64(r.y()) + std::max(1, r.height()))
    {
    }
};

qint64 overlap(const Box &a, const Box &b)
{
    const qint64 w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const qint64 h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the two boxes' nearest points.
qint64 gap(const Box &a, const Box &b)
{
    const qint64 dx = std::max<qint64>({0, b.left - a.right, a.left - b.right});
    const qint64 dy = std::max<qint64>({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

} // namespace

bool wholeOnScreens(const QRect &window, const QList<QRect> &screens)
{
    const Box w(window);
    // Cut the window along every screen edge inside it; each piece is on a screen or on none.
    std::vector<qint64> xs{w.left, w.right}, ys{w.top, w.bottom};
    for (const QRect &s : screens) {
        const Box b(s);
        for (qint64 x : {b.left, b.right})
            if (x > w.left && x < w.right)
                xs.push_back(x);
        for (qint64 y : {b.top, b.bottom})
            if (y > w.top && y < w.bottom)
                ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1])
                continue;
            const bool covered = std::any_of(screens.begin(), screens.end(), [&](const QRect &s) {
                const Box b(s);
                return !s.isEmpty() && b.left <= xs[i] && xs[i + 1] <= b.right && b.top <= ys[j] &&
                       ys[j + 1] <= b.bottom;
            });
            if (!covered)
                return false;
        }
    }
    return true;
}

QPoint wholeOnScreenPlace(const QRect &window, const QList<QRect> &screens)
{
    if (wholeOnScreens(window, screens))
        return window.topLeft();
    const Box w(window);
    const QRect *best = nullptr;
    qint64 bestOverlap = 0, bestGap = std::numeric_limits<qint64>::max();
    for (const QRect &s : screens) {
        if (s.isEmpty())
            continue;
        const qint64 o = overlap(w, Box(s));
        const qint64 g = o > 0 ? 0 : gap(w, Box(s));
        if (o > bestOverlap || (o == bestOverlap && g < bestGap)) {
            best = &s;
            bestOverlap = o;
            bestGap = g;
        }
    }
    if (!best)
        return window.topLeft();
    // Moved as little as it takes; the top-left wins where the window is larger than the screen.
    const auto fit = [](qint64 at, qint64 length, int start, int screenLength) {
        const qint64 last = qint64(start) + screenLength - length;
        return int(std::max<qint64>(start, std::min(at, last)));
    };
    return {fit(window.x(), std::max(1, window.width()), best->x(), best->width()),
            fit(window.y(), std::max(1, window.height()), best->y(), best->height())};
}

} // namespace hv
