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
#include "core/timeutil.h"
#include "ui/colour.h"

#include <QApplication>
#include <QCursor>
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

namespace {
// A key-coloured pixel as the colour key paints it: no opaque pixel has this value.
constexpr QRgb SeeThrough = 0;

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
    auto hook = [this](std::function<void()> Hooks::*member) {
        return [this, member] {
            if (m_hooks.*member)
                (m_hooks.*member)();
        };
    };
    constexpr MenuItem separator = MenuItem::Count;
    const Item items[] = {
        {MenuItem::Settings, u"设置", false, hook(&Hooks::openSettings)},
        {separator, nullptr, false, {}},
        {MenuItem::Hide, u"隐藏", false, [this] { hide(); }},
        {MenuItem::AlwaysOnTop, u"置顶显示", true, [this] { toggleAlwaysOnTop(); }},
        {MenuItem::ClickThrough, u"穿透鼠标", true, [this] { toggleClickThrough(); }},
        {MenuItem::BackgroundTransparent, u"背景透明", true, [this] { toggleBackgroundTransparency(); }},
        {separator, nullptr, false, {}},
        {MenuItem::ClickToSpeak, u"点击时间报时", true, hook(&Hooks::toggleClickToSpeak)},
        {MenuItem::HourChime, u"整点报时(默认)", false, {}}, // the hourly chime cannot be switched off
        {MenuItem::HalfHourChime, u"半点报时", true, hook(&Hooks::toggleHalfHourChime)},
        {MenuItem::StopAlarm, u"关闭闹钟", false, hook(&Hooks::stopAlarm)},
        {separator, nullptr, false, {}},
        {MenuItem::ShowWeather, u"显示天气", true, hook(&Hooks::toggleWeather)},
        {MenuItem::RefreshWeather, u"刷新天气", false, hook(&Hooks::refreshWeather)},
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
    updateColourKeyMask();
}

void MainWindow::setWeatherVisible(bool on)
{
    element(Element::Weather)->setVisible(on);
    updateColourKeyMask();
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
    updateColourKeyMask();
    // The new second goes to the screen before anything else this tick does.
    time->setText(twoDigits(p.hour) + u':' + twoDigits(p.minute) + u':' + twoDigits(p.second),
                  ClockFaceElement::Redraw::AtOnce);
    armTick();
    refreshClockFace();
    if (m_hooks.everySecond)
        m_hooks.everySecond(now);
    updateColourKeyMask(); // for what the refresh above changed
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
    if (m_hooks.faceUp)
        m_hooks.faceUp();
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
    // A hand-typed position may be anything up to INT_MAX; far off every screen is fine, but
    // position + size must still fit an int wherever geometry is computed (sizes are capped at
    // the desktop, which is smaller than this).
    constexpr int limit = QWIDGETSIZE_MAX;
    move(qBound(-limit, x, limit), qBound(-limit, y, limit));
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
    applyShapeMask(); // a hidden window gets its resize event only when shown
}

void MainWindow::setElementPlace(Element e, int x, int y)
{
    element(e)->move(x, y);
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
    updateColourKeyMask();
}

void MainWindow::hideWeather()
{
    element(Element::Weather)->hide();
}

void MainWindow::toggleWeather()
{
    if (m_hooks.toggleWeather)
        m_hooks.toggleWeather();
}

void MainWindow::refreshWeather()
{
    if (m_hooks.refreshWeather)
        m_hooks.refreshWeather();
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
    if (m_hooks.toggleHalfHourChime)
        m_hooks.toggleHalfHourChime();
}

void MainWindow::renderModes(const LayeredState &s)
{
    for (auto &[e, label] : m_elements)
        label->setDrawnByWindow(s.kind == LayeredState::Kind::ColourKey);
    update();
    setWindowOpacity(s.kind == LayeredState::Kind::Alpha ? qBound(0, s.alpha, 255) / 255.0 : 1.0);
    // A hidden window keeps its stacking (the constructor's, before the first show); showing
    // renders the modes again.
    if (QWindow *w = windowHandle(); w && isVisible() && w->flags().testFlag(Qt::WindowStaysOnTopHint) != s.alwaysOnTop)
        w->setFlag(Qt::WindowStaysOnTopHint, s.alwaysOnTop);
    applyShapeMask();
}

void MainWindow::updateColourKeyMask()
{
    // The cut-out shrinks only after the new face has been painted: painting is clipped to the
    // shape, so pixels cut out first would keep the old digits where the shape is not applied.
    // Whatever changed on the face has asked for its own paint.
    if (m_modes.state().kind == LayeredState::Kind::ColourKey)
        m_shapeAfterPaint = true;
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
    ShapeBasis basis{size(), m_shape, m_modes.state().kind == LayeredState::Kind::ColourKey && !size().isEmpty()};
    basis.compositor = basis.keyed && compositorBlendsAlpha();
    basis.clickThrough = m_modes.state().clickThrough;
    const KeyChange key = basis.keyed ? updateColourKey() : KeyChange{};
    // A tick changes the key's pixels inside the digits alone: the window system is told of
    // that area, not handed the whole face's region again each second.
    if (basis.keyed && !key.whole) {
        if (m_appliedShape && basis == m_appliedBasis) {
            if (key.area.isEmpty())
                return;
            if (patchKeyedShape(basis, key)) {
                m_keyFace->visible.reset(); // read afresh from the face when next needed whole
                return;
            }
        }
        if (m_keyFace->visible)
            m_keyFace->visible = m_keyFace->visible->subtracted(key.area) + key.inside;
    }
    const WindowShape shape = wantedShape(basis);
    // A tick that changes nothing leaves the window alone: each change of input or flags makes
    // the window manager and the pointer react.
    const std::optional<WindowShape> before = m_shapePatched ? std::nullopt : m_appliedShape;
    m_appliedBasis = basis;
    if (before && *before == shape)
        return;
    if (!applyWindowShape(this, shape, before))
        applyShapeThroughQt(shape);
    m_appliedShape = shape;
    m_shapePatched = false;
    m_shapedWinId = winId;
}

bool MainWindow::patchKeyedShape(const ShapeBasis &basis, const KeyChange &key)
{
    if (basis.compositor && basis.clickThrough)
        return true; // the outline stays whole and no pixel catches the pointer
    const QRegion corners = cornersOutline();
    const QRegion inside = corners.isEmpty() ? key.inside : key.inside.intersected(corners);
    if (!patchWindowShape(this, basis.compositor ? ShapeRegion::Input : ShapeRegion::Outline, inside, key.keyed))
        return false;
    m_shapePatched = true;
    return true;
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

WindowShape MainWindow::wantedShape(const ShapeBasis &basis)
{
    const QRegion corners = cornersOutline();
    WindowShape shape;
    if (!corners.isEmpty())
        shape.outline = corners;
    if (basis.keyed) {
        const QRegion &visible = colourKeyRegion();
        const QRegion kept = corners.isEmpty() ? visible : corners.intersected(visible);
        // The face is painted see-through where the key colour is, so with a compositor the
        // outline stays still; cutting it anew each second would make the server expose every
        // pixel a new digit adds, and the clock wake again to send them. Only clicks follow the key.
        (basis.compositor ? shape.input : shape.outline) = kept;
    }
    if (basis.clickThrough)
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

MainWindow::KeyFace MainWindow::keyFaceNow() const
{
    KeyFace now;
    now.size = size();
    now.backgroundBgr = m_backgroundBgr;
    now.picture = m_picture.cacheKey();
    for (const auto &[e, label] : m_elements)
        now.parts[e] = {label->text(), label->geometry(), label->isVisibleTo(this), label->font(),
                        label->palette().color(QPalette::WindowText).rgba()};
    return now;
}

MainWindow::KeyChange MainWindow::updateColourKey()
{
    KeyFace now = keyFaceNow();
    const bool whole = !m_keyFace || m_keyFace->size != now.size || m_keyFace->backgroundBgr != now.backgroundBgr ||
                       m_keyFace->picture != now.picture;
    QRect area = rect();
    if (!whole) {
        // An element draws only inside its own rectangle, over the window's background.
        QRegion dirty;
        for (const auto &[e, part] : now.parts) {
            const KeyFace::Part &old = m_keyFace->parts.at(e);
            if (old == part)
                continue;
            KeyFace::Part sameText = old;
            sameText.text = part.text;
            if (sameText == part) // only the text: only what it redraws
                dirty += element(e)->changedArea(old.text, part.text).translated(part.geometry.topLeft());
            else
                dirty += QRegion(old.geometry) + part.geometry;
        }
        area = dirty.boundingRect() & rect();
    }
    KeyChange change{whole, area, {}, {}};
    if (!area.isEmpty()) {
        const std::optional<PaintedFace> painted = std::exchange(m_paintedFace, std::nullopt);
        if (painted && painted->area.contains(area) && painted->state.looksLike(now)) {
            // All the painted area is as the face is now, so it may replace more than changed.
            change.area = painted->area;
            change.inside = painted->inside;
            change.keyed = painted->keyed;
        } else {
            change.inside = pixelsOtherThan(renderFace(area), QRect(QPoint(0, 0), area.size()),
                                            colourFromBgr(m_backgroundBgr).rgb(), &change.keyed);
            change.inside.translate(area.topLeft());
            change.keyed.translate(area.topLeft());
        }
    }
    // The caller brings the region up to date from the change, or leaves that to the window system.
    now.visible = whole ? std::optional(change.inside) : std::move(m_keyFace->visible);
    m_keyFace = std::move(now);
    return change;
}

const QRegion &MainWindow::colourKeyRegion()
{
    if (!m_keyFace->visible)
        m_keyFace->visible = pixelsOtherThan(renderFace(rect()), rect(), colourFromBgr(m_backgroundBgr).rgb());
    return *m_keyFace->visible;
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
        const QRect area = event->rect() & rect();
        QImage face = renderFace(area);
        // An opaque pixel is 0xffRRGGBB already; only the key's alpha changes. The outline that
        // follows takes what this pass finds where the key is.
        face.reinterpretAsFormat(QImage::Format_ARGB32);
        PaintedFace painted{area, keyFaceNow(), {}, {}};
        painted.inside = replaceKey(face, colourFromBgr(m_backgroundBgr).rgb(), SeeThrough, &painted.keyed);
        painted.inside.translate(area.topLeft());
        painted.keyed.translate(area.topLeft());
        m_paintedFace = std::move(painted);
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft(), face);
    } else {
        QPainter p(this);
        p.fillRect(rect(), colourFromBgr(m_backgroundBgr));
        if (!m_picture.isNull())
            p.drawPixmap(0, 0, m_picture); // at the top-left corner, natural size
    }
    m_shapeDue |= std::exchange(m_shapeAfterPaint, false);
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
    applyShapeMask();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    // A move reported by the window system may carry a place the window manager changes again
    // without telling the window (seen while it takes the window on); ask once things settle.
    if (event->spontaneous() && !m_drag.active())
        QTimer::singleShot(300, this, &MainWindow::syncRealPosition);
    if (m_hooks.moved)
        m_hooks.moved(frameGeometry());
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
        if (m_hooks.lunarPressed)
            m_hooks.lunarPressed();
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
