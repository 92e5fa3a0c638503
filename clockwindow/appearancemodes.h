#pragma once
// Which layered-window attributes are in force and the three mode toggles. The window only
// renders `state()`; the rules for which operation leaves what behind live here.
#include <QString>
#include <array>
#include <functional>

namespace hv {

class ConfigFile;

struct LayeredState {
    enum class Kind { None, Alpha, ColourKey };
    Kind kind = Kind::None;
    int alpha = 255;           // meaningful for Kind::Alpha
    bool clickThrough = false; // clicks fall through to the windows beneath
    bool alwaysOnTop = false;
    bool operator==(const LayeredState &) const = default;
};

class AppearanceModes {
public:
    explicit AppearanceModes(const ConfigFile &config) : m_config(config) {}

    void setStartupOpacity(int alpha) { m_startupOpacity = alpha; }
    int startupOpacity() const { return m_startupOpacity; }

    // Constant alpha; click-through off clears every other extended bit too.
    void applyWindowTransparency(int alpha, bool clickThrough);
    // The background colour becomes fully transparent; a constant alpha no longer applies.
    void applyColourKey();

    // A new opacity was saved: it applies with the stored click-through, and the colour key
    // comes back over it when on. True when the colour key hides the new opacity.
    bool opacitySaved(int alpha);
    // New colours were saved: the colour key follows the background colour.
    void coloursSaved();

    void toggleAlwaysOnTop();
    void toggleClickThrough();
    void toggleBackgroundTransparency();

    bool alwaysOnTopMark() const { return m_topMark; }
    bool clickThroughMark() const { return m_clickMark; }
    bool backgroundTransparentMark() const { return m_bgMark; }
    const LayeredState &state() const { return m_state; }

    // Called after every change, so the window can render the new state.
    std::function<void(const LayeredState &)> onChanged;

private:
    void changed();

    const ConfigFile &m_config;
    LayeredState m_state;
    int m_startupOpacity = 0;
    bool m_topMark = false, m_clickMark = false, m_bgMark = false;
};

// Window outlines by the stored shape value ("窗口形状"); other values mean a plain rectangle.
namespace storedshape {
inline constexpr int Rectangle = 0, RoundCorners = 2, FoldedCorner = 19;
}
struct RoundRectShape {
    int width, height, ellipse; // corner ellipse, ellipse × ellipse
};
int mulDiv(int number, int numerator, int denominator); // rounds half away from zero
int roundCornerEllipse(int width, int height);
// Top-left corner cut: the points of the folded-corner outline, clockwise from the top edge.
struct Point {
    int x, y;
    bool operator==(const Point &) const = default;
};
std::array<Point, 5> foldedCornerOutline(int width, int height);

} // namespace hv
