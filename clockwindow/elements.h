/*
 * Two constant tables, both indexed by the enum's value, describe the clock face. One gives an
 * element's object name and its initial geometry, font and text; the other gives its four numeric
 * configuration keys. The small accessors below pick an element's row and return one field from
 * it, so callers need only the enum value.
 */
#pragma once
// The six texts of the clock face and the keys that hold their colour, place and font size.
#include "core/configfile.h"

#include <QString>
#include <array>

namespace hv {

// The order is load-bearing: each value is the row number in both tables below, so a new or moved
// element must change the enum, the list after it and both tables together.
enum class Element { Time, Date, Weekday, Lunar, Weather, Memo };
inline constexpr std::array<Element, 6> allElements{Element::Time,  Element::Date,    Element::Weekday,
                                                    Element::Lunar, Element::Weather, Element::Memo};

struct ElementDesign {
    const char16_t *objectName;
    const char16_t *prefix;
    int x, y, width, height;
    const char16_t *face;
    bool bold;
    const char16_t *designText;
};

// The reference points into a static array, so it stays valid after the call.
inline const ElementDesign &designOf(Element e)
{
    static const ElementDesign d[] = {
        {u"时间标签", u"时间", 32, 15, 288, 72, u"微软雅黑", true, u"08:30:58"},
        {u"日期标签", u"日期", 292, 34, 148, 22, u"宋体", true, u"2020-3-20"},
        {u"星期标签", u"星期", 304, 72, 88, 25, u"宋体", true, u"星期五"},
        {u"农历标签", u"农历", 4, 88, 428, 26, u"宋体", true, u"庚子(鼠)年 二月廿七 春分"},
        {u"天气标签", u"天气", 0, -8, 544, 32, u"宋体", false, u"天气+Null..."},
        {u"备忘录标签", u"备忘录", 8, 120, 400, 320, u"宋体", true, u"备忘录"},
    };
    // No range check: the value must be one of the enumerators. Weekday is 2 and picks the third
    // row.
    return d[int(e)];
}

inline QString objectNameOf(Element e)
{
    return QString::fromUtf16(designOf(e).objectName);
}
inline QString prefixOf(Element e)
{
    return QString::fromUtf16(designOf(e).prefix);
}
struct ElementKeys {
    Key<Form::Number> colour, x, y, fontSize;
};

inline const ElementKeys &keysOf(Element e)
{
    // Rows follow the enum, and within a row the keys follow the field order: colour, x, y, font
    // size. All four have the same type, so the compiler would accept two swapped keys.
    static constexpr ElementKeys k[] = {
        {key::TimeColour, key::TimeX, key::TimeY, key::TimeFontSize},
        {key::DateColour, key::DateX, key::DateY, key::DateFontSize},
        {key::WeekdayColour, key::WeekdayX, key::WeekdayY, key::WeekdayFontSize},
        {key::LunarColour, key::LunarX, key::LunarY, key::LunarFontSize},
        {key::WeatherColour, key::WeatherX, key::WeatherY, key::WeatherFontSize},
        {key::MemoColour, key::MemoX, key::MemoY, key::MemoFontSize},
    };
    return k[int(e)];
}
inline Key<Form::Number> colourKey(Element e)
{
    return keysOf(e).colour;
}
inline Key<Form::Number> xKey(Element e)
{
    return keysOf(e).x;
}
inline Key<Form::Number> yKey(Element e)
{
    return keysOf(e).y;
}
inline Key<Form::Number> fontSizeKey(Element e)
{
    return keysOf(e).fontSize;
}

} // namespace hv
