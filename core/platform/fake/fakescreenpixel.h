#pragma once
#include "core/platform/screenpixel.h"

namespace hv {

class FakeScreenPixel : public ScreenPixel {
public:
    QColor underPointer() override
    {
        ++reads;
        told = false;
        return colour;
    }
    bool watch(std::function<void()> mayHaveChanged) override
    {
        if (!watchable)
            return false;
        watcher = std::move(mayHaveChanged);
        return true;
    }
    // A change under the pointer, told once until the next read, as the real screen does.
    void change(const QColor &c)
    {
        colour = c;
        if (watcher && !told) {
            told = true;
            watcher();
        }
    }
    QColor colour = Qt::black;
    int reads = 0;
    bool watchable = false;
    std::function<void()> watcher;
    bool told = false;
};

} // namespace hv
