#pragma once
// The start-up sequence of the clock window, kept apart from the widget so its order can be
// checked with a recording view.
#include <QByteArray>
#include <QString>

namespace hv {

class ConfigFile;
class Dialogs;
class InstanceLock;
enum class Element;

// What the start-up does to the clock window. MainWindow implements it; tests record it.
class ClockWindowView {
public:
    virtual ~ClockWindowView() = default;
    virtual void setPosition(int x, int y) = 0;
    virtual void setStartupOpacity(int alpha) = 0;
    virtual void applyWindowTransparency(int alpha, bool clickThrough) = 0;
    virtual void startTick() = 0;
    virtual void refreshClockFace() = 0;
    virtual void showTrayIcon() = 0;
    virtual void setElementColour(Element e, int bgr) = 0;
    virtual void setBackgroundColour(int bgr) = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setElementPlace(Element e, int x, int y) = 0;
    virtual void setElementFontSize(Element e, int points) = 0;
    virtual void setShape(int shape) = 0;
    // applyStoredModes
    virtual void setTimeItalic(bool on) = 0;
    virtual void setBackgroundPicture(const QByteArray &imageBytes) = 0;
    virtual void hideWeather() = 0;
    virtual void toggleWeather() = 0;
    virtual void refreshWeather() = 0;
    virtual void toggleAlwaysOnTop() = 0;
    virtual void toggleClickThrough() = 0;
    virtual void toggleBackgroundTransparency() = 0;
    virtual void toggleHalfHourChime() = 0;
};

enum class StartupOutcome {
    Running,         // stored modes applied, the clock runs
    RunningNoConfig, // no "install.ini": runs on invisibly until "退出"
    AnotherCopy,     // refused: another copy runs
    ConfigCreated,   // defaults written; the user starts again
};

StartupOutcome runStartup(ClockWindowView &view, const ConfigFile &config, InstanceLock &lock, Dialogs &dialogs);
void applyStoredModes(ClockWindowView &view, const ConfigFile &config);

namespace startup_text {
inline QString anotherCopy()
{
    return QStringLiteral("不能重复运行本程序!");
}
inline QString askCreate()
{
    return QStringLiteral("install.ini 读取失败，将无法显示窗口，是否创建配置信息？");
}
inline QString created()
{
    return QStringLiteral("install.ini 创建成功, 请再次→重启软件");
}
inline QString createFailed()
{
    return QStringLiteral("install.ini 创建失败！");
}
} // namespace startup_text

} // namespace hv
