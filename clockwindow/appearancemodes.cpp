/*
 * Keeps one layered state and three menu marks, and reports the state through a callback whenever
 * an operation sets it. Constant alpha and the colour key exclude each other because both are
 * values of the same field, so whichever is applied last wins. The toggles flip their own mark,
 * update the state, then store the mark in the configuration.
 */
#include "clockwindow/appearancemodes.h"

#include "core/configfile.h"

#include <algorithm>
#include <cstdlib>

namespace hv {

void AppearanceModes::applyWindowTransparency(int alpha, bool clickThrough)
{
    m_state.kind = LayeredState::Kind::Alpha;
    m_state.alpha = alpha;
    m_state.clickThrough = clickThrough;
    changed();
}

bool AppearanceModes::opacitySaved(int alpha)
{
    // Alpha goes first because it replaces the kind; the other way round the colour key would be
    // lost. With the key on, listeners are therefore called twice.
    applyWindowTransparency(alpha, m_config.value(key::ClickThrough));
    const bool keyed = m_config.value(key::BackgroundTransparent);
    if (keyed)
        applyColourKey();
    return keyed;
}

void AppearanceModes::coloursSaved()
{
    if (m_config.value(key::BackgroundTransparent))
        applyColourKey();
}

void AppearanceModes::applyColourKey()
{
    // The alpha number stays in the state but has no meaning until the kind is Alpha again.
    m_state.kind = LayeredState::Kind::ColourKey;
    changed();
}

void AppearanceModes::toggleAlwaysOnTop()
{
    m_topMark = !m_topMark;
    m_state.alwaysOnTop = m_topMark;
    changed();
    m_config.setValue(key::AlwaysOnTop, m_topMark);
}

void AppearanceModes::toggleClickThrough()
{
    m_clickMark = !m_clickMark;
    applyWindowTransparency(m_startupOpacity, m_clickMark);
    m_config.setValue(key::ClickThrough, m_clickMark);
    // Re-applying the alpha removed the colour key; only an exact "开" brings it back.
    if (m_config.text(key::BackgroundTransparent) == QStringLiteral("开"))
        applyColourKey();
}

void AppearanceModes::toggleBackgroundTransparency()
{
    m_bgMark = !m_bgMark;
    if (m_bgMark) {
        applyColourKey();
    } else {
        // Deliberately a new file's opacity, not the stored one: the next opacity save or restart
        // restores that.
        m_state.kind = LayeredState::Kind::Alpha;
        m_state.alpha = freshValue(key::Opacity);
        changed();
    }
    m_config.setValue(key::BackgroundTransparent, m_bgMark);
}

void AppearanceModes::changed()
{
    if (onChanged)
        onChanged(m_state);
}

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Widened before multiplying, since the product of two ints may not fit an int.
    const long long p = static_cast<long long>(number) * numerator;
    const long long d = std::llabs(static_cast<long long>(denominator));
    // Adding half the divisor to the magnitude does the rounding, and the sign returns last: 5 × 1
    // / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
    long long q = std::llabs(p) + d / 2;
    q /= d;
    return int(((p < 0) != (denominator < 0)) ? -q : q);
}

int roundCornerEllipse(int width, int height)
{
    return std::min(width / 5, height / 5);
}

std::array<Point, 5> foldedCornerOutline(int width, int height)
{
    // 6553/32767 is about a fifth: a 400 × 170 window is cut from (80, 0) to (0, 34).
    return {Point{mulDiv(6553, width, 32767), 0}, Point{0, mulDiv(6553, height, 32767)}, Point{0, height},
            Point{width, height}, Point{width, 0}};
}

} // namespace hv
