#pragma once
// The six texts of the clock face and the keys that hold their colour, place and font size.
#include "core/configfile.h"

#include <QString>
#include <array>

namespace hv {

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
inline Key<Form::Number> colourKey(Element e)
{
    static constexpr Key<Form::Number> k[] = {key::TimeColour,  key::DateColour,    key::WeekdayColour,
                                              key::LunarColour, key::WeatherColour, key::MemoColour};
    return k[int(e)];
}
inline Key<Form::Number> xKey(Element e)
{
    static constexpr Key<Form::Number> k[] = {key::TimeX,  key::DateX,    key::WeekdayX,
                                              key::LunarX, key::WeatherX, key::MemoX};
    return k[int(e)];
}
inline Key<Form::Number> yKey(Element e)
{
    static constexpr Key<Form::Number> k[] = {key::TimeY,  key::DateY,    key::WeekdayY,
                                              key::LunarY, key::WeatherY, key::MemoY};
    return k[int(e)];
}
inline Key<Form::Number> fontSizeKey(Element e)
{
    static constexpr Key<Form::Number> k[] = {key::TimeFontSize,  key::DateFontSize,    key::WeekdayFontSize,
                                              key::LunarFontSize, key::WeatherFontSize, key::MemoFontSize};
    return k[int(e)];
}

} // namespace hv
