#include "clockwindow/mainwindow.h"

#include "core/textutil.h"

#include "core/displaychoice.h"

#include "clockwindow/clockfaceelement.h"
#include "clockwindow/colourkeyregion.h"
#include "clockwindow/trayclicks.h"
#include "clockwindow/trayiconimage.h"
#include "core/platform/clock.h"
#include "core/platform/clocksecondwaker.h"
#include "core/platform/trayicon.h"
#include "core/platform/windowposition.h"
#include "core/platform/windowshape.h"
#include "core/screenfit.h"
#include "core/timeutil.h"
#include "ui/colour.h"
#include "ui/screenareas.h"

#include <QApplication>
#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace hv {

Q_LOGGING_CATEGORY(lcPlace, "horavox.config", QtWarningMsg)

namespace {
// A key-coloured pixel as the colour key paints it: no opaque pixel has this value.
constexpr QRgb SeeThrough = 0;

// A hand-typed place may be anything up to INT_MAX; far off every screen or face is fine, but
// place + size must still fit an int wherever geometry is computed (sizes are capped at the
// desktop, which is smaller than this).
int placeable(int v)
{
    return qBound(-QWIDGETSIZE_MAX, v, QWIDGETSIZE_MAX);
}

QString twoDigits(int v)
{
    return (QStringLiteral("00") + QString::number(v)).right(2);
}
} // namespace

MainWindow::MainWindow(const ConfigFile &config, const Clock &clock, TrayIcon &tray, Hooks hooks,
                       std::unique_ptr<SecondWaker> waker)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_config(config), m_clock(clock), m_tray(tray),
      m_hooks(std::move(hooks)), m_modes(config),
      m_waker(waker ? std::move(waker) : std::make_unique<ClockSecondWaker>(clock))
{
    setObjectName(QStringLiteral("MainWindow")); // described once shown: see setVisible
    setWindowTitle(QStringLiteral("语音报时"));
    setGeometry(50, 50, 399, 170);
    // With an alpha channel the colour key's background is also see-through where a compositor
    // shows the whole window and ignores its shape (XWayland under some Wayland compositors).
    setAttribute(Qt::WA_TranslucentBackground);
    // Made with the stored stacking: Qt makes a platform window again when it is shown if its
    // stacking changed after it was made, and that holds back the first face.
    setWindowFlag(Qt::WindowStaysOnTopHint, config.exists() && config.value(key::AlwaysOnTop));
    createWinId(); // the platform window carries the input and stacking flags

    for (Element e : allElements) {
        auto *label = new ClockFaceElement(e, this);
        label->installEventFilter(this);
        m_elements[e] = label;
    }
    buildMenu();

    m_waker->woken = [this] { tick(); };
    // A compositor that starts or stops changes what the colour key must cut from the outline.
    onCompositorChange(this, [this] {
        if (m_modes.state().kind == LayeredState::Kind::ColourKey)
            applyShapeMask();
        sayIfOpacityIsLost();
    });

    auto *clicks = new TrayClicks(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    connect(clicks, &TrayClicks::singleClick, this, &MainWindow::toggleShown);
    m_tray.onEvent = [this, clicks](int code) {
        if (code == TrayIcon::LeftUp)
            clicks->click();
        else if (code == TrayIcon::DoubleClick)
            clicks->doubleClick();
        else if (code == TrayIcon::RightUp)
            popUpMenu(QCursor::pos());
    };
    m_tray.setMenu(m_menu);
    m_modes.onChanged = [this](const LayeredState &s) { renderModes(s); };
}

MainWindow::~MainWindow() = default;

ClockFaceElement *MainWindow::element(Element e) const
{
    return m_elements.at(e);
}

void MainWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("菜单"));
    struct Item {
        MenuItem id;
        const char16_t *caption;
        bool check;
        std::function<void()> run;
    };
    auto emitting = [this](void (MainWindow::*signal)()) { return [this, signal] { Q_EMIT(this->*signal)(); }; };
    constexpr MenuItem separator = MenuItem::Count;
    const Item items[] = {
        {MenuItem::Settings, u"设置", false, emitting(&MainWindow::openSettingsRequested)},
        {separator, nullptr, false, {}},
        {MenuItem::Hide, u"隐藏", false, [this] { hide(); }},
        {MenuItem::AlwaysOnTop, u"置顶显示", true, [this] { toggleAlwaysOnTop(); }},
        {MenuItem::ClickThrough, u"穿透鼠标", true, [this] { toggleClickThrough(); }},
        {MenuItem::BackgroundTransparent, u"背景透明", true, [this] { toggleBackgroundTransparency(); }},
        {separator, nullptr, false, {}},
        {MenuItem::ClickToSpeak, u"点击时间报时", true, emitting(&MainWindow::toggleClickToSpeakRequested)},
        {MenuItem::HourChime, u"整点报时(默认)", false, {}}, // the hourly chime cannot be switched off
        {MenuItem::HalfHourChime, u"半点报时", true, emitting(&MainWindow::toggleHalfHourChimeRequested)},
        {MenuItem::StopAlarm, u"关闭闹钟", false, emitting(&MainWindow::stopAlarmRequested)},
        {MenuItem::AlarmList, u"闹钟列表...", false, emitting(&MainWindow::alarmListRequested)},
        {separator, nullptr, false, {}},
        {MenuItem::ShowWeather, u"显示天气", true, emitting(&MainWindow::toggleWeatherRequested)},
        {MenuItem::RefreshWeather, u"刷新天气", false, emitting(&MainWindow::refreshWeatherRequested)},
        {separator, nullptr, false, {}},
        {MenuItem::Exit, u"退出", false, [this] { exitProgram(); }},
    };
    for (const Item &it : items) {
        if (it.id == separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(QString::fromUtf16(it.caption));
        m_menuItems[size_t(it.id)] = a;
        a->setObjectName(a->text());
        a->setCheckable(it.check);
        const bool check = it.check;
        connect(a, &QAction::triggered, this, [a, check, run = it.run] {
            // The owner of the mode decides the mark; undo Qt's own flip first.
            if (check)
                a->setChecked(!a->isChecked());
            if (run)
                run();
        });
    }
}

void MainWindow::syncMarks()
{
    setMarked(MenuItem::AlwaysOnTop, m_modes.alwaysOnTopMark());
    setMarked(MenuItem::ClickThrough, m_modes.clickThroughMark());
    setMarked(MenuItem::BackgroundTransparent, m_modes.backgroundTransparentMark());
}

void MainWindow::setWeatherText(const QString &text)
{
    element(Element::Weather)->setText(text);
}

void MainWindow::setWeatherVisible(bool on)
{
    element(Element::Weather)->setVisible(on);
}

void MainWindow::startTick()
{
    // The right time from the first frame, not the design text until the first tick.
    const DateTimeParts p = partsOf(m_clock.now());
    element(Element::Time)->setText(twoDigits(p.hour) + u':' + twoDigits(p.minute) + u':' + twoDigits(p.second));
    armTick();
}

void MainWindow::armTick()
{
    m_waker->arm();
}

void MainWindow::tick()
{
    const QDateTime now = m_clock.now();
    // Still in the old second (the wall clock was slewed or set): wait for the new one.
    if (now.time().msec() >= 990) {
        armTick();
        return;
    }
    const DateTimeParts p = partsOf(now);
    ClockFaceElement *time = element(Element::Time);
    // The new second goes to the screen before anything else this tick does.
    time->setText(twoDigits(p.hour) + u':' + twoDigits(p.minute) + u':' + twoDigits(p.second),
                  ClockFaceElement::Redraw::AtOnce);
    armTick();
    refreshClockFace();
    Q_EMIT everySecond(now);
    Q_EMIT ticked();
}

void MainWindow::refreshClockFace()
{
    const QString memo = m_config.value(key::Memo);
    const QDateTime now = m_clock.now();
    const DateTimeParts p = partsOf(now);
    element(Element::Date)->setText(QStringLiteral("%1-%2-%3").arg(p.year).arg(p.month).arg(p.day));
    if (m_hooks.weekdayName)
        element(Element::Weekday)->setText(QStringLiteral("星期") + m_hooks.weekdayName(p.weekday));
    element(Element::Memo)->setText(lfBreaks(memo));
    if (m_hooks.lunarText)
        element(Element::Lunar)->setText(m_hooks.lunarText(now));
}

void MainWindow::showTrayIcon()
{
    // Making the tray icon can wait on the session bus, so the face is drawn first. A window
    // that is not shown gets its icon at once, one that is never painted (off every screen) a
    // second later.
    m_trayDue = true;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            putTrayIcon();
    });
    QTimer::singleShot(1000, this, &MainWindow::putTrayIcon);
}

void MainWindow::putTrayIcon()
{
    if (!std::exchange(m_trayDue, false))
        return;
    Q_EMIT faceUp();
    // The application's icon is this one already drawn; draw it only where there is none.
    const QIcon shared = QGuiApplication::windowIcon();
    m_tray.show(shared.isNull() ? trayIcon(false) : shared, QStringLiteral("语音报时"));
}

void MainWindow::exitProgram()
{
    m_trayDue = false;
    m_tray.remove();
    QCoreApplication::exit(0);
}

void MainWindow::setPosition(int x, int y)
{
    move(placeable(x), placeable(y));
}

void MainWindow::keepWholeOnScreen()
{
    const QRect stored(pos(), size());
    const QPoint at = wholeOnScreenPlace(stored, screenAreas());
    if (at == stored.topLeft())
        return;
    // Only what is shown moves: the stored place may be right again when a screen comes back.
    qCWarning(lcPlace,
              "窗口位置 %d,%d leaves part of the %dx%d clock off every screen: shown at %d,%d; install.ini keeps "
              "its place until the clock's place is saved",
              stored.x(), stored.y(), stored.width(), stored.height(), at.x(), at.y());
    move(at);
}

void MainWindow::setElementColour(Element e, int bgr)
{
    element(e)->setTextColour(bgr);
}

void MainWindow::setBackgroundColour(int bgr)
{
    m_backgroundBgr = bgr;
    update();
}

void MainWindow::setSize(int width, int height)
{
    // Like any desktop window, never larger than the desktop: a hand-typed 99999999 would
    // otherwise ask for gigabytes of window buffer.
    const QSize desk = screen() ? screen()->virtualSize() : QSize(width, height);
    resize(qBound(0, width, desk.width()), qBound(0, height, desk.height()));
    m_keyRegion.reset();
    applyShapeMask(); // a hidden window gets its resize event only when shown
}

void MainWindow::setElementPlace(Element e, int x, int y)
{
    element(e)->move(placeable(x), placeable(y));
}

void MainWindow::setElementFontSize(Element e, int points)
{
    element(e)->setFontSize(points);
}

void MainWindow::setShape(int shape)
{
    m_shape = shape;
    applyShapeMask();
}

void MainWindow::setTimeItalic(bool on)
{
    element(Element::Time)->setItalic(on);
}

void MainWindow::setBackgroundPicture(const QByteArray &imageBytes)
{
    m_picture = QPixmap();
    if (!imageBytes.isEmpty())
        m_picture.loadFromData(imageBytes);
    update();
}

void MainWindow::hideWeather()
{
    element(Element::Weather)->hide();
}

void MainWindow::toggleWeather()
{
    Q_EMIT toggleWeatherRequested();
}

void MainWindow::refreshWeather()
{
    Q_EMIT refreshWeatherRequested();
}

void MainWindow::toggleAlwaysOnTop()
{
    m_modes.toggleAlwaysOnTop();
    syncMarks();
}

void MainWindow::toggleClickThrough()
{
    m_modes.toggleClickThrough();
    syncMarks();
}

void MainWindow::toggleBackgroundTransparency()
{
    m_modes.toggleBackgroundTransparency();
    syncMarks();
}

void MainWindow::toggleHalfHourChime()
{
    Q_EMIT toggleHalfHourChimeRequested();
}

void MainWindow::renderModes(const LayeredState &s)
{
    for (auto &[e, label] : m_elements)
        label->setDrawnByWindow(s.kind == LayeredState::Kind::ColourKey);
    if (s.kind != LayeredState::Kind::ColourKey)
        m_keyRegion.reset(); // its paints no longer read the face
    update();
    setWindowOpacity(s.kind == LayeredState::Kind::Alpha ? qBound(0, s.alpha, 255) / 255.0 : 1.0);
    // A hidden window keeps its stacking (the constructor's, before the first show); showing
    // renders the modes again.
    if (QWindow *w = windowHandle(); w && isVisible() && w->flags().testFlag(Qt::WindowStaysOnTopHint) != s.alwaysOnTop)
        w->setFlag(Qt::WindowStaysOnTopHint, s.alwaysOnTop);
    applyShapeMask();
}

void MainWindow::applyShapeMask()
{
    // Rendering the face for the colour key delivers pending resize events, which land here again.
    if (m_inShapeMask)
        return;
    const QScopedValueRollback guard(m_inShapeMask, true);
    const WId winId = windowHandle() ? windowHandle()->winId() : 0;
    if (m_shapedWinId != winId)
        m_appliedShape.reset(); // a platform window made anew starts unshaped
    const WindowShape shape = wantedShape();
    // A tick that changes nothing leaves the window alone: each change of input or flags makes
    // the window manager and the pointer react.
    if (m_appliedShape && *m_appliedShape == shape)
        return;
    if (!applyWindowShape(this, shape, m_appliedShape))
        applyShapeThroughQt(shape);
    m_appliedShape = shape;
    m_shapedWinId = winId;
}

QRegion MainWindow::cornersOutline() const
{
    const int w = width(), h = height();
    if (m_shape == storedshape::RoundCorners) {
        const int e = roundCornerEllipse(w, h);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, w, h), e / 2.0, e / 2.0);
        return QRegion(path.toFillPolygon().toPolygon());
    }
    if (m_shape == storedshape::FoldedCorner) {
        QPolygon poly;
        for (const Point &p : foldedCornerOutline(w, h))
            poly << QPoint(p.x, p.y);
        return QRegion(poly);
    }
    return {};
}

WindowShape MainWindow::wantedShape()
{
    const QRegion corners = cornersOutline();
    WindowShape shape;
    if (!corners.isEmpty())
        shape.outline = corners;
    if (m_modes.state().kind == LayeredState::Kind::ColourKey && !size().isEmpty()) {
        if (!m_keyRegion) // not painted since: read from the face as it is now
            m_keyRegion = pixelsOtherThan(renderFace(rect()), rect(), colourFromBgr(m_backgroundBgr).rgb());
        const QRegion kept = corners.isEmpty() ? *m_keyRegion : corners.intersected(*m_keyRegion);
        // The face is painted see-through where the key colour is, so with a compositor the
        // outline stays still; cutting it anew each second would make the server expose every
        // pixel a new digit adds, and the clock wake again to send them. Only clicks follow the key.
        (compositorBlendsAlpha() ? shape.input : shape.outline) = kept;
    }
    if (m_modes.state().clickThrough)
        shape.input = QRegion();
    return shape;
}

QImage MainWindow::renderFace(const QRect &area)
{
    // Element by element: rendering the window itself from its own paint would recurse.
    QImage face(area.size(), QImage::Format_RGB32);
    QPainter p(&face);
    p.translate(-area.topLeft());
    p.setClipRect(area);
    p.fillRect(area, colourFromBgr(m_backgroundBgr));
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
    for (QObject *child : children()) {
        auto *label = qobject_cast<ClockFaceElement *>(child);
        if (!label || label->isHidden() || !label->geometry().intersects(area))
            continue;
        label->setDrawnByWindow(false);
        label->render(&p, label->pos(), QRegion(), DrawChildren);
        label->setDrawnByWindow(m_modes.state().kind == LayeredState::Kind::ColourKey);
    }
    return face;
}

void MainWindow::applyShapeThroughQt(const WindowShape &shape)
{
    if (shape.outline)
        setMask(shape.outline->isEmpty() ? QRegion(0, 0, 1, 1) : *shape.outline); // Qt's empty mask shows all
    else
        clearMask();
    if (QWindow *win = windowHandle()) {
        const bool through = shape.input && shape.input->isEmpty();
        if (win->flags().testFlag(Qt::WindowTransparentForInput) != through)
            win->setFlag(Qt::WindowTransparentForInput, through);
    }
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    if (m_modes.state().kind == LayeredState::Kind::ColourKey) {
        // The key colour becomes see-through pixel for pixel, so the face looks the same where a
        // compositor ignores the window's shape.
        // Where the face is not known whole, it is read whole.
        const QRect area = m_keyRegion ? event->rect() & rect() : rect();
        QImage face = renderFace(area);
        // An opaque pixel is 0xffRRGGBB already; only the key's alpha changes. The outline takes
        // what this pass finds outside the key.
        face.reinterpretAsFormat(QImage::Format_ARGB32);
        const QRegion inside = replaceKey(face, colourFromBgr(m_backgroundBgr).rgb(), SeeThrough);
        m_keyRegion = (m_keyRegion ? m_keyRegion->subtracted(area) : QRegion()) + inside.translated(area.topLeft());
        // The outline shrinks only after the new face is on screen: painting is clipped to the
        // shape, so pixels cut out first would keep the old digits where they are not cut.
        m_shapeDue = true;
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft(), face);
    } else {
        QPainter p(this);
        p.fillRect(rect(), colourFromBgr(m_backgroundBgr));
        if (!m_picture.isNull())
            p.drawPixmap(0, 0, m_picture); // at the top-left corner, natural size
    }
    if (m_trayDue)
        QTimer::singleShot(0, this, &MainWindow::putTrayIcon);
    if (std::exchange(m_shapeAfterExpose, false)) {
        // A window manager copies the input region to its frame only when told of a change, not
        // when it takes the window on; the first paint comes after it has.
        QTimer::singleShot(0, this, [this] {
            m_appliedShape.reset();
            applyShapeMask();
        });
    }
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The paint has been flushed by now, so a smaller outline cannot clip the new face.
    if (event->type() == QEvent::UpdateRequest && std::exchange(m_shapeDue, false))
        applyShapeMask();
    return handled;
}

void MainWindow::setVisible(bool visible)
{
    if (!visible || m_shownBefore) {
        QWidget::setVisible(visible);
        return;
    }
    m_shownBefore = true;
    keepWholeOnScreen();
    sayIfOpacityIsLost();
    // The first time, the window is mapped before its elements are shown and any of them is
    // described: Qt starts its accessibility bridge, which waits on the session bus, at the first
    // such change, and that held the first window back.
    std::vector<ClockFaceElement *> held;
    for (const auto &[e, label] : m_elements) {
        if (!label->isHidden()) {
            label->hide();
            held.push_back(label);
        }
    }
    QWidget::setVisible(true);
    setAccessibleDescription(objectName());
    for (const auto &[e, label] : m_elements)
        label->setAccessibleDescription(label->objectName());
    for (ClockFaceElement *label : held)
        label->show();
}

void MainWindow::sayIfOpacityIsLost()
{
    // The window shows opaque and its background black, and nothing else would tell why.
    const int alpha = m_config.value(key::Opacity);
    if (alpha < 255 && compositorMissing())
        qCWarning(lcDisplay, "窗口透明度 %d needs a compositor, and none is running: the window shows opaque", alpha);
}

void MainWindow::showEvent(QShowEvent *)
{
    // Showing re-applies the widget's own window flags after this event; put the modes' flags
    // back once the window is on screen.
    QTimer::singleShot(0, this, [this] { renderModes(m_modes.state()); });
    m_shapeAfterExpose = true;
}

void MainWindow::resizeEvent(QResizeEvent *)
{
    m_keyRegion.reset();
    applyShapeMask();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    // A move reported by the window system may carry a place the window manager changes again
    // without telling the window (seen while it takes the window on); ask once things settle.
    if (event->spontaneous() && !m_drag.active())
        QTimer::singleShot(300, this, &MainWindow::syncRealPosition);
    Q_EMIT moved(frameGeometry());
}

void MainWindow::syncRealPosition()
{
    if (m_drag.active())
        return;
    if (const auto real = realWindowPosition(this); real && *real != pos())
        move(*real);
}

void MainWindow::toggleShown()
{
    setVisible(!isVisible());
}

void MainWindow::bringBack()
{
    show();
    raise();
    if (m_modes.clickThroughMark())
        toggleClickThrough();
}

void MainWindow::popUpMenu(const QPoint &globalPos)
{
    m_menu->popup(globalPos);
}

void MainWindow::dragWindow(const QPoint &globalPressPos, const QPoint &windowPressPos)
{
    Q_EMIT dragStarted();
    m_drag.start(this, globalPressPos, windowPressPos);
}

void MainWindow::leftPressed(Element *e, const QPoint &globalPos, const QPoint &windowPos)
{
    if (!e) {
        dragWindow(globalPos, windowPos);
        return;
    }
    switch (*e) {
    case Element::Time:
        if (!(m_hooks.timePressed && m_hooks.timePressed()))
            dragWindow(globalPos, windowPos);
        break;
    case Element::Lunar:
        Q_EMIT lunarPressed();
        break;
    case Element::Weather:
        break;
    default:
        dragWindow(globalPos, windowPos);
        break;
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<ClockFaceElement *>(watched);
    if (!label || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        Element e = label->element();
        leftPressed(&e, me->globalPosition().toPoint(), label->mapTo(this, me->position().toPoint()));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::RightButton) {
        popUpMenu(me->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed(nullptr, event->globalPosition().toPoint(), event->position().toPoint());
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.follow(this, event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag.finish(this, event))
        return;
    if (event->button() == Qt::RightButton)
        popUpMenu(event->globalPosition().toPoint());
}

} // namespace hv
