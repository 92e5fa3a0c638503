// Builds the application and wires the subsystems into the clock window.
#include "alarm/alarmclock.h"
#include "alarm/alarmlistwindow.h"
#include "alarm/alarmwatcher.h"
#include "alarm/timedpage.h"
#include "calendar/calendaropener.h"
#include "calendar/lunardatebox.h"
#include "calendar/lunartext.h"
#include "clockwindow/clockfaceelement.h"
#include "clockwindow/mainwindow.h"
#include "clockwindow/trayiconimage.h"
#include "core/appid.h"
#include "core/commandline.h"
#include "core/configfile.h"
#include "core/displaychoice.h"
#include "core/platform/linux/curlhttptransport.h"
#include "core/platform/linux/dbusnotifications.h"
#include "core/platform/linux/lockfileinstance.h"
#include "core/platform/linux/logindpoweroff.h"
#include "core/platform/linux/qtdialogs.h"
#include "core/platform/linux/qtscreenpixel.h"
#include "core/platform/linux/qttrayicon.h"
#include "core/platform/linux/sdlaudiooutput.h"
#include "core/platform/linux/systemclock.h"
#include "core/platform/linux/timerfdsecondwaker.h"
#include "core/platform/linux/xdgautostart.h"
#include "core/platform/settingslocation.h"
#include "settings/settingsopener.h"
#include "settings/settingswindow.h"
#include "ui/caretrest.h"
#include "ui/fonts.h"
#include "voice/chimescheduler.h"
#include "voice/soundbank.h"
#include "voice/timeannouncer.h"
#include "weather/citytable.h"
#include "weather/weatherservice.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

using namespace hv;

static int runClock(int argc, char **argv)
{
    {
        // Before QApplication: --help and --version need neither a display nor the lock.
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        const SettingsLocation &where = settingsLocation();
        const CommandLineResult cl = parseCommandLine(args, QStringLiteral(HV_VERSION), where.iniPath(),
                                                      where.kind == SettingsLocation::Installed);
        if (cl.action == CommandLineResult::Print) {
            std::fputs(cl.out.toLocal8Bit().constData(), stdout);
            std::fputs(cl.err.toLocal8Bit().constData(), stderr);
            return cl.exitCode;
        }
    }
    applyDisplayChoice();
    // The windows are small: sending their pixels costs less than the round trip through Qt's
    // event thread that a shared-memory image needs before each paint, which made each new
    // second late, and later under load.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("horavox"));
    app.setDesktopFileName(appId());
    // The icon of every window and message box; drawn once the first face is, or before a message
    // that comes first: drawing it earlier held the first window and face back.
    const auto setAppIcon = [&app] {
        if (app.windowIcon().isNull())
            app.setWindowIcon(trayIcon(settingsLocation().installedCopy));
    };
    prepareSettingsDir();
    app.setQuitOnLastWindowClosed(false); // the clock may run with no window shown
    QTranslator qtText;
    if (qtText.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtText);
    installFontSubstitutions();
    CaretRest caretRest;

    SystemClock clock;
    QtDialogs dialogs(setAppIcon);
    LockFileInstance lock;
    QtTrayIcon tray;
    ConfigFile config;

    WeatherService weather(config, clock, CurlHttpTransport::factory());
    // Sound first: everything after it plays through it.
    SdlAudioOutput audio;
    // The user's own recordings live beside install.ini.
    SoundBank bank(QFileInfo(config.path()).absolutePath() + QStringLiteral("/voice"));
    TimeAnnouncer announcer(clock, bank, audio);
    LogindPowerOff powerOff;
    AlarmSound alarmSound{[&] { audio.playClip(bank.clip(SoundBank::CuckooClip)); },
                          [&] { announcer.startAnnouncement(); },
                          [&](const QString &mp3) { return audio.playLoop(mp3); },
                          [&] { audio.stop(); },
                          [](int ms) { TimeAnnouncer::waitPumping(ms); },
                          [&] { audio.prepare(); }};
    AlarmWatcher alarm(config, clock, dialogs, powerOff, alarmSound);
    DBusNotifications notifications;
    AlarmClock alarms(config, clock, dialogs, notifications, alarmSound);
    AlarmListOpener alarmList(alarms, config, dialogs);

    MainWindow *clockWindow = nullptr; // the marks are set only once the window exists
    auto markOf = [&clockWindow](MenuItem item) {
        return [&clockWindow, item](bool on) {
            if (clockWindow)
                clockWindow->setMarked(item, on);
        };
    };
    ChimeScheduler chimes(config, bank, audio, announcer,
                          {markOf(MenuItem::HalfHourChime), markOf(MenuItem::ClickToSpeak)});

    MainWindow::Hooks hooks;
    hooks.weekdayName = [](int weekday) { return weekdayName(weekday); };
    // One box for the run: it converts a day once, not every second.
    LunarDateBox lunarBox;
    hooks.lunarText = [&lunarBox](const QDateTime &t) { return lunarLineText(lunarBox, t); };
    hooks.timePressed = [&chimes] { return chimes.onTimeLabelPressed(); };

    MainWindow window(config, clock, tray, hooks, makeSecondWaker(clock));
    clockWindow = &window;
    // The alarm goes last: a ring waits in its message box until the user closes it.
    QObject::connect(&window, &MainWindow::everySecond, &window, [&chimes, &alarm, &clock](const QDateTime &now) {
        chimes.onSecond(now, clock.monotonicMs());
        alarm.onSecond();
    });
    QObject::connect(&window, &MainWindow::stopAlarmRequested, &window, [&alarm] { alarm.stopAlarm(); });
    QObject::connect(&window, &MainWindow::toggleWeatherRequested, &weather, &WeatherService::toggleWeather);
    QObject::connect(&window, &MainWindow::refreshWeatherRequested, &weather, &WeatherService::refreshWeather);
    QObject::connect(&window, &MainWindow::toggleHalfHourChimeRequested, &window,
                     [&chimes] { chimes.toggleHalfHourChime(); });
    QObject::connect(&window, &MainWindow::toggleClickToSpeakRequested, &window,
                     [&chimes] { chimes.toggleClickToAnnounce(); });
    QObject::connect(&weather, &WeatherService::weatherTextChanged, &window, &MainWindow::setWeatherText);
    QObject::connect(&weather, &WeatherService::weatherVisibleChanged, &window, &MainWindow::setWeatherVisible);
    QObject::connect(&weather, &WeatherService::menuCheckedChanged, &window,
                     [&window](bool on) { window.setMarked(MenuItem::ShowWeather, on); });

    XdgAutostart autostart;
    QtScreenPixel screenPixel;
    const SettingsContext settingsContext{window,
                                          config,
                                          clock,
                                          dialogs,
                                          autostart,
                                          screenPixel,
                                          [](const QString &city) { return !CityTable::lookupCity(city).isEmpty(); },
                                          [&weather] { weather.showWeather(); }};
    SettingsOpener settings([&] {
        auto *timed = new TimedPage(alarm, config, dialogs, clock);
        timed->showAlarmList(alarms, [&alarmList] { alarmList.open(); });
        return new SettingsWindow(settingsContext, timed);
    });
    QObject::connect(&window, &MainWindow::ticked, &alarms, &AlarmClock::onSecond);
    QObject::connect(&window, &MainWindow::alarmListRequested, &window, [&alarmList] { alarmList.open(); });
    QObject::connect(&window, &MainWindow::openSettingsRequested, &window, [&] { settings.open(); });
    // Qt's frame margins of the frameless clock can be garbage on X11; its geometry is its frame.
    CalendarOpener calendar(clock);
    QObject::connect(&window, &MainWindow::lunarPressed, &window, [&] { calendar.open(window.geometry()); });
    QObject::connect(&window, &MainWindow::moved, &window, [&] { calendar.follow(window.geometry()); });
    lock.onShowRequested = [&] { window.bringBack(); };
    QObject::connect(&window, &MainWindow::faceUp, &window, setAppIcon);
    switch (runStartup(window, config, lock, dialogs)) {
    case StartupOutcome::AnotherCopy:
    case StartupOutcome::ConfigCreated:
        return 0;
    case StartupOutcome::RunningNoConfig:
        break;
    case StartupOutcome::Running:
        window.show();
        break;
    }
    return app.exec();
}

int main(int argc, char **argv)
{
    const int code = runClock(argc, argv);
    // A sound thread hung in a frozen sound server would keep exit's destructors waiting.
    // Everything worth keeping is written already (install.ini synchronously).
    if (SdlAudioOutput::threadAbandoned()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
