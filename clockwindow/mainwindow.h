#pragma once
// The clock window: six texts over a borderless background, a pop-up menu and a tray icon.
// Subsystems outside core follow its signals and answer its `Hooks`, both set by the application
// before start-up (which already emits some of the signals).
#include "clockwindow/appearancemodes.h"
#include "clockwindow/startup.h"
#include "core/configfile.h"
#include "core/platform/secondwaker.h"
#include "core/platform/windowshape.h"
#include "ui/windowdrag.h"

#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QAction;

namespace hv {

class Clock;
class ClockFaceElement;
class Dialogs;
class TrayIcon;

// The pop-up menu's items, in menu order; captions are the window's business.
enum class MenuItem {
    Settings,
    Hide,
    AlwaysOnTop,
    ClickThrough,
    BackgroundTransparent,
    ClickToSpeak,
    HourChime,
    HalfHourChime,
    StopAlarm,
    AlarmList,
    ShowWeather,
    RefreshWeather,
    Exit,
    Count
};

class MainWindow : public QWidget, public ClockWindowView {
    Q_OBJECT
public:
    // What the window asks of the other subsystems and uses the answer of.
    struct Hooks {
        std::function<QString(int weekday)> weekdayName; // 1 = Sunday
        std::function<QString(const QDateTime &)> lunarText;
        std::function<bool()> timePressed; // true: handled, false: drag
    };

    // Without a waker, a millisecond timer on `clock` drives the tick.
    MainWindow(const ConfigFile &config, const Clock &clock, TrayIcon &tray, Hooks hooks = {},
               std::unique_ptr<SecondWaker> waker = nullptr);
    ~MainWindow() override;

    ClockFaceElement *element(Element e) const;
    QMenu *menu() const { return m_menu; }
    QAction *menuAction(MenuItem item) const { return m_menuItems[size_t(item)]; }
    // The check mark of an item whose state a subsystem keeps (chimes, weather).
    void setMarked(MenuItem item, bool on) { menuAction(item)->setChecked(on); }
    // The weather line, which the colour key's outline follows.
    void setWeatherText(const QString &text);
    void setWeatherVisible(bool on);
    AppearanceModes &modes() { return m_modes; }
    const ConfigFile &config() const { return m_config; }
    int shape() const { return m_shape; }
    int backgroundBgr() const { return m_backgroundBgr; }

    void tick();
    void exitProgram();
    void popUpMenu(const QPoint &globalPos);
    void toggleShown();
    // Shown and catching clicks again, and so stored: the way back without a tray icon.
    void bringBack();
    void setVisible(bool visible) override;
    // Moves the window with the mouse until the button is released, as if its title bar had
    // been grabbed. Takes the press in screen and in window coordinates.
    void dragWindow(const QPoint &globalPressPos, const QPoint &windowPressPos);
    // Shown whole on the nearest screen when part of it would be off every screen; the stored
    // place is left as it is. Done when the window is first shown.
    void keepWholeOnScreen();

    // ClockWindowView
    void setPosition(int x, int y) override;
    void setStartupOpacity(int alpha) override { m_modes.setStartupOpacity(alpha); }
    void applyWindowTransparency(int alpha, bool clickThrough) override
    {
        m_modes.applyWindowTransparency(alpha, clickThrough);
    }
    void startTick() override;
    void refreshClockFace() override;
    void showTrayIcon() override;
    void setElementColour(Element e, int bgr) override;
    void setBackgroundColour(int bgr) override;
    void setSize(int width, int height) override;
    void setElementPlace(Element e, int x, int y) override;
    void setElementFontSize(Element e, int points) override;
    void setShape(int shape) override;
    void setTimeItalic(bool on) override;
    void setBackgroundPicture(const QByteArray &imageBytes) override;
    void hideWeather() override;
    void toggleWeather() override;
    void refreshWeather() override;
    void toggleAlwaysOnTop() override;
    void toggleClickThrough() override;
    void toggleBackgroundTransparency() override;
    void toggleHalfHourChime() override;

Q_SIGNALS:
    void everySecond(const QDateTime &now); // after the face is refreshed
    void ticked();                          // after everything the tick does
    void alarmListRequested();
    void dragStarted();
    void lunarPressed();
    void moved(const QRect &frame);
    // Once, just before the tray icon is made: after the first face, or when there is none.
    void faceUp();
    // What the menu (and start-up, for the stored settings) asks other subsystems to do.
    void openSettingsRequested();
    void toggleClickToSpeakRequested();
    void toggleHalfHourChimeRequested();
    void stopAlarmRequested();
    void toggleWeatherRequested();
    void refreshWeatherRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void armTick();
    void renderModes(const LayeredState &s);
    void applyShapeMask();
    WindowShape wantedShape();
    QRegion cornersOutline() const; // empty: none
    // The face within area as drawn on the key colour.
    QImage renderFace(const QRect &area);
    void applyShapeThroughQt(const WindowShape &shape);
    void leftPressed(Element *e, const QPoint &globalPos, const QPoint &windowPos);
    void syncMarks();
    void syncRealPosition();
    void sayIfOpacityIsLost();
    void putTrayIcon();

    const ConfigFile &m_config;
    const Clock &m_clock;
    TrayIcon &m_tray;
    Hooks m_hooks;
    AppearanceModes m_modes;
    std::map<Element, ClockFaceElement *> m_elements;
    QMenu *m_menu = nullptr;
    std::array<QAction *, size_t(MenuItem::Count)> m_menuItems{};
    std::unique_ptr<SecondWaker> m_waker;
    int m_shape = 0;
    int m_backgroundBgr = 0;
    QPixmap m_picture;
    WindowDrag m_drag;
    bool m_inShapeMask = false;
    std::optional<WindowShape> m_appliedShape; // what the window system was last given
    // What the colour key's paints have left showing: the pixels not of the key colour. Each
    // paint reads its own area, so this holds the whole face as last painted; unknown after a
    // new size or outside the colour key.
    std::optional<QRegion> m_keyRegion;
    WId m_shapedWinId = 0;
    bool m_shapeAfterExpose = false;
    bool m_shapeDue = false; // painted: the outline follows once the paint is flushed
    bool m_trayDue = false;
    bool m_shownBefore = false;
};

} // namespace hv
