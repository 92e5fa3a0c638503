#pragma once
// What the pages of the settings window act on.
#include <QString>
#include <functional>

namespace hv {

class Autostart;
class Clock;
class ConfigFile;
class Dialogs;
class MainWindow;
class ScreenPixel;

struct SettingsContext {
    MainWindow &main;
    const ConfigFile &config;
    const Clock &clock;
    Dialogs &dialogs;
    Autostart &autostart;
    ScreenPixel &pixel;
    // Whether a typed city names a line of the city table; unset accepts every city.
    std::function<bool(const QString &)> cityKnown;
    // Shows the weather line again after the refresh that a new city starts; may be unset.
    std::function<void()> showWeatherLine;
};

} // namespace hv
