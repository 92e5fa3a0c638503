/*
 * Carries the stored settings from the configuration to the view in two passes, with the instance
 * lock between them. Position, opacity, colours, sizes and shape go first, so a refused copy has
 * already received them and started its tick. The modes follow only once the lock is held and the
 * file exists. Otherwise the user is asked about creating it, and the outcome tells the caller how
 * that ended.
 */
#include "clockwindow/startup.h"

#include "clockwindow/elements.h"
#include "core/configfile.h"
#include "core/hidingvalues.h"
#include "core/platform/dialogs.h"
#include "core/platform/instancelock.h"
#include "core/platform/programdir.h"

#include <QLoggingCategory>

namespace hv {

Q_LOGGING_CATEGORY(lcStartup, "horavox.config", QtWarningMsg)

StartupOutcome runStartup(ClockWindowView &view, const ConfigFile &config, InstanceLock &lock, Dialogs &dialogs)
{
    view.setPosition(config.value(key::WindowX), config.value(key::WindowY));

    const int opacity = config.value(key::Opacity);
    view.setStartupOpacity(opacity);
    // Click-through starts off here; a stored one is switched on later by applyStoredModes.
    view.applyWindowTransparency(opacity, false);

    view.startTick();
    view.refreshClockFace();
    view.showTrayIcon();

    for (Element e : allElements)
        view.setElementColour(e, config.value(colourKey(e)));
    view.setBackgroundColour(config.value(key::BackgroundColour));
    view.setSize(config.value(key::WindowWidth), config.value(key::WindowHeight));
    for (Element e : allElements)
        view.setElementPlace(e, config.value(xKey(e)), config.value(yKey(e)));
    for (Element e : {Element::Time, Element::Weekday, Element::Date, Element::Lunar, Element::Weather, Element::Memo})
        view.setElementFontSize(e, config.value(fontSizeKey(e)));
    view.setShape(config.value(key::Shape));

    // Everything below may touch the file, so it waits for the lock.
    if (!lock.tryAcquire()) {
        lock.askHolderToShow();
        dialogs.message(startup_text::anotherCopy());
        return StartupOutcome::AnotherCopy;
    }
    // Only the copy that holds the lock may write install.ini, so a temporary beside it now is
    // what a killed write left behind.
    removeWriteLeftovers(config.path());

    if (config.exists()) {
        for (const QString &note : hidingValueNotes(config))
            qCWarning(lcStartup).noquote() << note;
        applyStoredModes(view, config);
        return StartupOutcome::Running;
    }

    // Any answer but Yes leaves the file unwritten.
    if (dialogs.message(startup_text::askCreate(), Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return StartupOutcome::RunningNoConfig;
    // Fresh defaults are not applied in this run: the stored modes wait for the next start.
    if (config.writeDefaults()) {
        dialogs.message(startup_text::created());
        return StartupOutcome::ConfigCreated;
    }
    dialogs.message(startup_text::createFailed());
    return StartupOutcome::RunningNoConfig;
}

// The toggles flip a state instead of setting it, so this relies on those modes being off
// beforehand; a second call would undo them.
void applyStoredModes(ClockWindowView &view, const ConfigFile &config)
{
    view.setTimeItalic(config.value(key::TimeItalic));
    // The picture file is read only when the picture is switched on.
    if (config.value(key::BackgroundPictureOn))
        view.setBackgroundPicture(readFileBytes(config.text(key::BackgroundPicture)));
    if (!config.value(key::ShowWeather)) {
        view.hideWeather();
    } else {
        view.toggleWeather();
        view.refreshWeather();
    }
    if (config.value(key::AlwaysOnTop))
        view.toggleAlwaysOnTop();
    if (config.value(key::ClickThrough))
        view.toggleClickThrough();
    if (config.value(key::BackgroundTransparent))
        view.toggleBackgroundTransparency();
    if (config.value(key::HalfHourChime))
        view.toggleHalfHourChime();
}

} // namespace hv
