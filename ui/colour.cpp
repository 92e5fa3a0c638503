/*
 * Packs colours with red in the lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
 */
#include "ui/colour.h"

namespace hv {

QColor colourFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int bgrFromColour(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace hv
