#include "clockwindow/colourkeyregion.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace hv {

namespace {

// One pass over the rows of `area`; with Replace, the key's pixels also become `with` on the way.
template <bool Replace>
QRegion scan(std::conditional_t<Replace, QImage &, const QImage &> image, const QRect &area, QRgb key, QRgb with,
             QRegion *keyPixels)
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
        std::conditional_t<Replace, QRgb, const QRgb> *line;
        if constexpr (Replace)
            line = reinterpret_cast<QRgb *>(image.scanLine(y));
        else
            line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        spans.clear();
        for (int x = rows.left(); x < end;) {
            for (; x < end && line[x] == key; ++x)
                if constexpr (Replace)
                    line[x] = with;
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

} // namespace

QRegion pixelsOtherThan(const QImage &image, const QRect &area, QRgb key, QRegion *keyPixels)
{
    return scan<false>(image, area, key, key, keyPixels);
}

QRegion replaceKey(QImage &image, QRgb key, QRgb with, QRegion *keyPixels)
{
    return scan<true>(image, image.rect(), key, with, keyPixels);
}

} // namespace hv
