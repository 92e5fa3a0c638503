/*
 * Answers each read with a settable colour, black at first, and counts the reads.
 */
#pragma once
#include "core/platform/screenpixel.h"

namespace hv {

class FakeScreenPixel : public ScreenPixel {
public:
    QColor underPointer() override
    {
        ++reads;
        return colour;
    }
    QColor colour = Qt::black;
    int reads = 0;
};

} // namespace hv
