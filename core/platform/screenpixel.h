#pragma once
#include <QColor>

#include <functional>

namespace hv {

// The colour of the screen pixel under the mouse pointer, whatever window shows it.
class ScreenPixel {
public:
    virtual ~ScreenPixel() = default;
    virtual QColor underPointer() = 0;

    // Asks to hear when that colour may have changed: the pointer moved, or the screen changed
    // under it. After a call of mayHaveChanged no other comes until underPointer() has been read
    // again, so a reader that samples on a timer is woken once, not by every event. An empty
    // function stops watching. False where this cannot be watched: the caller has to poll.
    virtual bool watch(std::function<void()> mayHaveChanged)
    {
        (void)mayHaveChanged;
        return false;
    }
};

} // namespace hv
