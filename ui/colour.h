#pragma once
#include <QColor>

namespace hv {

// 0x00BBGGRR, as install.ini stores colours, to a colour and back.
QColor colourFromBgr(int bgr);
int bgrFromColour(const QColor &c);

} // namespace hv
