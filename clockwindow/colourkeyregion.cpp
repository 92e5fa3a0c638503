#include "clockwindow/colourkeyregion.h"

#include <utility>
#include <vector>

namespace hv {

QRegion pixelsOtherThan(const QImage &image, const QRect &area, QRgb key)
{
    const QRect rows = area & image.rect();
    if (rows.isEmpty() || image.depth() != 32)
        return {};
    // A band is a run of rows with the same spans; its rectangles go out when the spans change.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band, spans; // [first, past the last) column
    int bandTop = rows.top();
    const auto closeBand = [&](int bottom) {
        for (const auto &[from, to] : band)
            rects.emplace_back(from, bandTop, to - from, bottom - bandTop);
    };
    const int end = rows.right() + 1;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        spans.clear();
        for (int x = rows.left(); x < end;) {
            while (x < end && line[x] == key)
                ++x;
            const int from = x;
            while (x < end && line[x] != key)
                ++x;
            if (x > from)
                spans.emplace_back(from, x);
        }
        if (spans != band) {
            closeBand(y);
            std::swap(band, spans);
            bandTop = y;
        }
    }
    closeBand(rows.bottom() + 1);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace hv
