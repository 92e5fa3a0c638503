#pragma once
// The clock window: six texts over a borderless background, a pop-up menu and a tray icon.
// Subsystems outside core reach it through `Hooks`, set by the application before start-up.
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
    ShowWeather,
    RefreshWeather,
    Exit,
    Count
};

class MainWindow : public QWidget, public ClockWindowView {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString(int weekday)> weekdayName; // 1 = Sunday
        std::function<QString(const QDateTime &)> lunarText;
        std::function<void(const QDateTime &)> everySecond; // after the face is refreshed
        std::function<bool()> timePressed;                  // true: handled, false: drag
        std::function<void()> lunarPressed;
        std::function<void(const QRect &)> moved; // the window's new frame
        std::function<void()> openSettings;
        std::function<void()> toggleClickToSpeak;
        std::function<void()> toggleHalfHourChime;
        std::function<void()> stopAlarm;
        std::function<void()> toggleWeather;
        std::function<void()> refreshWeather;
        // Once, just before the tray icon is made: after the first face, or when there is none.
        std::function<void()> faceUp;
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
    Hooks &hooks() { return m_hooks; }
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
    // The colour key's cut-out follows the face; call after anything on it changed.
    void updateColourKeyMask();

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
    void ticked();
    void dragStarted();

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
    // What the shape is made from, besides the colour key's pixels.
    struct ShapeBasis {
        QSize size;
        int corners = 0;
        bool keyed = false;
        bool compositor = false; // blends alpha: the key leaves the outline whole
        bool clickThrough = false;
        bool operator==(const ShapeBasis &) const = default;
    };
    // How the colour key's pixels changed since last asked: everywhere, or only inside `area`,
    // where `inside` is what now shows and `keyed` what does not.
    struct KeyChange {
        bool whole = true;
        QRect area;
        QRegion inside, keyed;
    };
    void applyShapeMask();
    bool patchKeyedShape(const ShapeBasis &basis, const KeyChange &key);
    WindowShape wantedShape(const ShapeBasis &basis);
    QRegion cornersOutline() const; // empty: none
    // The face within area as drawn on the key colour.
    QImage renderFace(const QRect &area);
    KeyChange updateColourKey();
    const QRegion &colourKeyRegion();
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
    std::optional<WindowShape> m_appliedShape; // what the window system was last given whole
    ShapeBasis m_appliedBasis;
    bool m_shapePatched = false; // the key's region has changed since, patch by patch
    WId m_shapedWinId = 0;
    bool m_shapeAfterExpose = false;
    bool m_shapeAfterPaint = false;
    bool m_shapeDue = false; // painted: the outline follows once the paint is flushed
    bool m_trayDue = false;
    bool m_shownBefore = false;

    // What the colour key leaves visible, kept with what it was made from, so a tick renders
    // again only the elements that changed (mostly the time) rather than the whole face.
    struct KeyFace {
        struct Part {
            QString text;
            QRect geometry;
            bool visible = false;
            QFont font;
            QRgb colour = 0;
            bool operator==(const Part &) const = default;
        };
        QSize size;
        int backgroundBgr = 0;
        qint64 picture = 0;
        std::map<Element, Part> parts;
        // Unknown once the window system keeps it up to date, patch by patch.
        std::optional<QRegion> visible;
        bool looksLike(const KeyFace &o) const
        {
            return size == o.size && backgroundBgr == o.backgroundBgr && picture == o.picture && parts == o.parts;
        }
    };
    KeyFace keyFaceNow() const;
    std::optional<KeyFace> m_keyFace;
    // What the last paint found where the key is and where it is not, for the outline that
    // follows it: rendering the same digits once more for the outline would repeat that paint.
    struct PaintedFace {
        QRect area;
        KeyFace state;
        QRegion inside, keyed;
    };
    std::optional<PaintedFace> m_paintedFace;
};

} // namespace hv
