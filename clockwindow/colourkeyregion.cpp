#include "clockwindow/colourkeyregion.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace hv {

namespace {

// One pass over the rows of `area`; with Replace, the key's pixels also become `with` on the way.
template <bool Replace>
QRegion scan(std::conditional_t<Replace, QImage &, const QImage &> image, const QRect &area, QRgb key, QRgb with)
{
    const QRect rows = area & image.rect();
    if (rows.isEmpty() || image.depth() != 32)
        return {};
    // A band is a run of rows with the same spans; its rectangles go out when the spans change.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band, spans; // [first, past the last) column
    int bandTop = rows.top();
    const int end = rows.right() + 1;
    const auto closeBand = [&](int bottom) {
        for (const auto &[from, to] : band)
            rects.emplace_back(from, bandTop, to - from, bottom - bandTop);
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
    return region;
}

} // namespace

QRegion pixelsOtherThan(const QImage &image, const QRect &area, QRgb key)
{
    return scan<false>(image, area, key, key);
}

QRegion replaceKey(QImage &image, QRgb key, QRgb with)
{
    return scan<true>(image, image.rect(), key, with);
}

} // namespace hv
