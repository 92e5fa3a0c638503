#pragma once
#include <QColor>

namespace hv {

// The colour of the screen pixel under the mouse pointer, whatever window shows it.
class ScreenPixel {
public:
    virtual ~ScreenPixel() = default;
    virtual QColor underPointer() = 0;
};

} // namespace hv
