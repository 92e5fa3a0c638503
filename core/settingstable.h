#pragma once
// Every setting install.ini holds, in the order a new file lists them. This list is the only
// place a key's text, its form and its value in a new file are written down.
//
// X(name, form, key in the file, value in a new file, InNewFile or Optional)
// Forms: Text as stored; Number its leading number (none gives 0); Switch off only for exactly
// "关" (a missing key is on); Flag on for any non-zero number; MultiLine with "#?" as line breaks.
#define HV_SETTINGS(X)                                                                                                 \
    X(City, Text, "城市", "广州", InNewFile)                                                                           \
    X(Autostart, Switch, "开机启动", "关", InNewFile)                                                                  \
    X(AlwaysOnTop, Switch, "开启置顶", "开", InNewFile)                                                                \
    X(ClickThrough, Switch, "穿透鼠标", "关", InNewFile)                                                               \
    X(BackgroundTransparent, Switch, "背景透明", "关", InNewFile)                                                      \
    X(HalfHourChime, Switch, "半点报时", "关", InNewFile)                                                              \
    X(ShowWeather, Switch, "显示天气", "关", InNewFile)                                                                \
    X(ClickToSpeak, Switch, "点击时间报时", "关", InNewFile)                                                           \
    X(Opacity, Number, "窗口透明度", "150", InNewFile)                                                                 \
    X(TimeColour, Number, "时间颜色", "57472", InNewFile)                                                              \
    X(DateColour, Number, "日期颜色", "55512", InNewFile)                                                              \
    X(WeekdayColour, Number, "星期颜色", "55512", InNewFile)                                                           \
    X(LunarColour, Number, "农历颜色", "55512", InNewFile)                                                             \
    X(WeatherColour, Number, "天气颜色", "16777215", InNewFile)                                                        \
    X(MemoColour, Number, "备忘录颜色", "55512", InNewFile)                                                            \
    X(BackgroundColour, Number, "界面底色", "0", InNewFile)                                                            \
    X(BackgroundPicture, Text, "界面底图", "", InNewFile)                                                              \
    X(BackgroundPictureOn, Flag, "界面底图启用", "0", InNewFile)                                                       \
    X(WindowWidth, Number, "窗口宽度", "400", InNewFile)                                                               \
    X(WindowHeight, Number, "窗口高度", "110", InNewFile)                                                              \
    X(WindowX, Number, "窗口位置x", "510", InNewFile)                                                                  \
    X(WindowY, Number, "窗口位置y", "10", InNewFile)                                                                   \
    X(TimeX, Number, "时间位置x", "80", InNewFile)                                                                     \
    X(TimeY, Number, "时间位置y", "13", InNewFile)                                                                     \
    X(DateX, Number, "日期位置x", "10", InNewFile)                                                                     \
    X(DateY, Number, "日期位置y", "80", InNewFile)                                                                     \
    X(WeekdayX, Number, "星期位置x", "100", InNewFile)                                                                 \
    X(WeekdayY, Number, "星期位置y", "80", InNewFile)                                                                  \
    X(LunarX, Number, "农历位置x", "155", InNewFile)                                                                   \
    X(LunarY, Number, "农历位置y", "79", InNewFile)                                                                    \
    X(WeatherX, Number, "天气位置x", "5", InNewFile)                                                                   \
    X(WeatherY, Number, "天气位置y", "2", InNewFile)                                                                   \
    X(MemoX, Number, "备忘录位置x", "2", InNewFile)                                                                    \
    X(MemoY, Number, "备忘录位置y", "120", InNewFile)                                                                  \
    X(Shape, Number, "窗口形状", "0", InNewFile)                                                                       \
    X(TimeFontSize, Number, "时间字号", "40", InNewFile)                                                               \
    X(TimeItalic, Flag, "时间倾斜", "0", InNewFile)                                                                    \
    X(DateFontSize, Number, "日期字号", "13", InNewFile)                                                               \
    X(WeekdayFontSize, Number, "星期字号", "12", InNewFile)                                                            \
    X(LunarFontSize, Number, "农历字号", "12", InNewFile)                                                              \
    X(WeatherFontSize, Number, "天气字号", "9", InNewFile)                                                             \
    X(MemoFontSize, Number, "备忘录字号", "12", InNewFile)                                                             \
    X(ShutdownTime, Text, "定时关机时间", "", InNewFile)                                                               \
    X(AlarmTime, Text, "闹钟时间", "", InNewFile)                                                                      \
    X(RingTone, Text, "铃声路径", "打开铃声地址（默认布谷声+立即报时）..", InNewFile)                                  \
    X(AlarmMessage, MultiLine, "闹钟提示信息", "写入提示信息!!!", InNewFile)                                           \
    X(Memo, MultiLine, "备忘录", "写入信息!!!", InNewFile)                                                             \
    /* Written only once the user sets them. */                                                                        \
    X(WeatherService, Text, "天气服务地址", "", Optional)                                                              \
    X(QuietStart, Text, "免打扰开始", "", Optional)                                                                    \
    X(QuietEnd, Text, "免打扰结束", "", Optional)
