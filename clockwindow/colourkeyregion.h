#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>

namespace hv {

// The pixels of `area` in `image` (32 bits a pixel) whose value is not `key`, in the image's
// coordinates: what a mask of the key colour turned into a region gives, read in one pass over
// the rows, without the mask and bitmap images between. Rows alike are one band.
QRegion pixelsOtherThan(const QImage &image, const QRect &area, QRgb key);
// The same over the whole image, which has its key pixels made `with` in that pass.
QRegion replaceKey(QImage &image, QRgb key, QRgb with);

} // namespace hv
