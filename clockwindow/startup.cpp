#include "clockwindow/startup.h"

#include "clockwindow/elements.h"
#include "core/configfile.h"
#include "core/platform/dialogs.h"
#include "core/platform/instancelock.h"
#include "core/platform/programdir.h"

namespace hv {

StartupOutcome runStartup(ClockWindowView &view, const ConfigFile &config, InstanceLock &lock, Dialogs &dialogs)
{
    view.setPosition(config.number(key::WindowX), config.number(key::WindowY));

    const int opacity = config.number(key::Opacity);
    view.setStartupOpacity(opacity);
    view.applyWindowTransparency(opacity, false);

    view.startTick();
    view.refreshClockFace();
    view.showTrayIcon();

    for (Element e : allElements)
        view.setElementColour(e, config.number(colourKey(e)));
    view.setBackgroundColour(config.number(key::BackgroundColour));
    view.setSize(config.number(key::WindowWidth), config.number(key::WindowHeight));
    for (Element e : allElements)
        view.setElementPlace(e, config.number(xKey(e)), config.number(yKey(e)));
    for (Element e : {Element::Time, Element::Weekday, Element::Date, Element::Lunar, Element::Weather, Element::Memo})
        view.setElementFontSize(e, config.number(fontSizeKey(e)));
    view.setShape(config.number(key::Shape));

    if (!lock.tryAcquire()) {
        lock.askHolderToShow();
        dialogs.message(startup_text::anotherCopy());
        return StartupOutcome::AnotherCopy;
    }
    // Only the copy that holds the lock may write install.ini, so a temporary beside it now is
    // what a killed write left behind.
    removeWriteLeftovers(config.path());

    if (config.exists()) {
        applyStoredModes(view, config);
        return StartupOutcome::Running;
    }

    if (dialogs.message(startup_text::askCreate(), Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return StartupOutcome::RunningNoConfig;
    if (config.writeDefaults()) {
        dialogs.message(startup_text::created());
        return StartupOutcome::ConfigCreated;
    }
    dialogs.message(startup_text::createFailed());
    return StartupOutcome::RunningNoConfig;
}

void applyStoredModes(ClockWindowView &view, const ConfigFile &config)
{
    view.setTimeItalic(config.flag(key::TimeItalic));
    if (config.flag(key::BackgroundPictureOn))
        view.setBackgroundPicture(readFileBytes(config.text(key::BackgroundPicture)));
    if (!config.isOn(key::ShowWeather)) {
        view.hideWeather();
    } else {
        view.toggleWeather();
        view.refreshWeather();
    }
    if (config.isOn(key::AlwaysOnTop))
        view.toggleAlwaysOnTop();
    if (config.isOn(key::ClickThrough))
        view.toggleClickThrough();
    if (config.isOn(key::BackgroundTransparent))
        view.toggleBackgroundTransparency();
    if (config.isOn(key::HalfHourChime))
        view.toggleHalfHourChime();
}

} // namespace hv
