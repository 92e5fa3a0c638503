#pragma once
// "install.ini" in the program directory, section "设置": the program's only persistent state.
// Each reader reads its key when it runs; IniFile keeps that cheap.
#include "core/inifile.h"

#include <QByteArray>
#include <QString>

namespace hv {

namespace key {
#define HV_KEY(name, text) inline const QString name = QStringLiteral(text)
HV_KEY(City, "城市");
HV_KEY(Autostart, "开机启动");
HV_KEY(AlwaysOnTop, "开启置顶");
HV_KEY(ClickThrough, "穿透鼠标");
HV_KEY(BackgroundTransparent, "背景透明");
HV_KEY(HalfHourChime, "半点报时");
HV_KEY(ShowWeather, "显示天气");
HV_KEY(ClickToSpeak, "点击时间报时");
HV_KEY(Opacity, "窗口透明度");
HV_KEY(BackgroundColour, "界面底色");
HV_KEY(BackgroundPicture, "界面底图");
HV_KEY(BackgroundPictureOn, "界面底图启用");
HV_KEY(WindowWidth, "窗口宽度");
HV_KEY(WindowHeight, "窗口高度");
HV_KEY(WindowX, "窗口位置x");
HV_KEY(WindowY, "窗口位置y");
HV_KEY(Shape, "窗口形状");
HV_KEY(TimeItalic, "时间倾斜");
HV_KEY(ShutdownTime, "定时关机时间");
HV_KEY(AlarmTime, "闹钟时间");
HV_KEY(RingTone, "铃声路径");
HV_KEY(AlarmMessage, "闹钟提示信息");
HV_KEY(Memo, "备忘录");
HV_KEY(WeatherService, "天气服务地址");
// Optional, not in the default file: written only once the user sets quiet hours.
HV_KEY(QuietStart, "免打扰开始");
HV_KEY(QuietEnd, "免打扰结束");
#undef HV_KEY
} // namespace key

class ConfigFile {
public:
    static QString section() { return QStringLiteral("设置"); }
    // Program directory + "/install.ini", built afresh so a moved program finds its file.
    static QString defaultPath();

    explicit ConfigFile(QString path = defaultPath()) : m_ini(std::move(path)) {}
    const QString &path() const { return m_ini.path(); }
    bool exists() const;

    QString text(const QString &key) const;
    // Text to number, truncated toward zero; missing or non-numeric gives 0.
    int number(const QString &key) const;
    // Off only for exactly "关"; a missing key counts as on.
    bool isOn(const QString &key) const;
    bool flag(const QString &key) const { return number(key) != 0; }
    // "#?" back to CR LF.
    QString multiLine(const QString &key) const;

    bool write(const QString &key, const QString &value) const;
    bool writeSwitch(const QString &key, bool on) const;
    bool writeNumber(const QString &key, qint64 value) const;
    // Line breaks (CR LF, or LF alone as edit boxes give them) become "#?".
    bool writeMultiLine(const QString &key, const QString &value) const;

    // The built-in default file, 734 bytes of GBK.
    static QByteArray defaultConfigText();
    bool writeDefaults() const;

private:
    IniFile m_ini;
};

} // namespace hv
