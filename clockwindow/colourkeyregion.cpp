#include "clockwindow/colourkeyregion.h"

#include <utility>
#include <vector>

namespace hv {

QRegion pixelsOtherThan(const QImage &image, const QRect &area, QRgb key, QRegion *keyPixels)
{
    const QRect rows = area & image.rect();
    if (keyPixels)
        *keyPixels = QRegion();
    if (rows.isEmpty() || image.depth() != 32)
        return {};
    // A band is a run of rows with the same spans; its rectangles go out when the spans change.
    std::vector<QRect> rects, keyRects;
    std::vector<std::pair<int, int>> band, spans; // [first, past the last) column
    int bandTop = rows.top();
    const int end = rows.right() + 1;
    const auto closeBand = [&](int bottom) {
        int gap = rows.left(); // the key's spans are the gaps between the others
        for (const auto &[from, to] : band) {
            rects.emplace_back(from, bandTop, to - from, bottom - bandTop);
            if (keyPixels && from > gap)
                keyRects.emplace_back(gap, bandTop, from - gap, bottom - bandTop);
            gap = to;
        }
        if (keyPixels && end > gap && bottom > bandTop)
            keyRects.emplace_back(gap, bandTop, end - gap, bottom - bandTop);
    };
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
    if (keyPixels)
        keyPixels->setRects(keyRects.data(), int(keyRects.size()));
    return region;
}

} // namespace hv
