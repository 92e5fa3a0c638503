#include "core/platform/windowshape.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

#include <vector>

namespace hv {

namespace {

std::vector<xcb_rectangle_t> rectangles(const QRegion &region, qreal scale)
{
    std::vector<xcb_rectangle_t> out;
    out.reserve(size_t(region.rectCount()));
    const bool unscaled = scale == 1; // the colour key's outline, each second: no rounding then
    for (const QRect &r : region) {
        const QRect s = unscaled
                            ? r
                            : QRect(QPoint(qRound(r.left() * scale), qRound(r.top() * scale)),
                                    QPoint(qRound((r.right() + 1) * scale) - 1, qRound((r.bottom() + 1) * scale) - 1));
        // X11 coordinates are 16 bits; a window is never larger than that.
        out.push_back({int16_t(qBound(-32768, s.x(), 32767)), int16_t(qBound(-32768, s.y(), 32767)),
                       uint16_t(qBound(0, s.width(), 65535)), uint16_t(qBound(0, s.height(), 65535))});
    }
    return out;
}

void setKind(xcb_connection_t *c, xcb_window_t w, xcb_shape_kind_t kind, const std::optional<QRegion> &region,
             qreal scale)
{
    if (!region) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, w, 0, 0, XCB_NONE);
        return;
    }
    const std::vector<xcb_rectangle_t> rects = rectangles(*region, scale);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, uint32_t(rects.size()),
                         rects.data());
}

} // namespace

bool applyWindowShape(QWidget *window, const WindowShape &shape, const std::optional<WindowShape> &before)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!x11 || !x11->connection() || QGuiApplication::platformName() != QLatin1String("xcb") || !handle)
        return false;
    xcb_connection_t *c = x11->connection();
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_shape_id);
    if (!ext || !ext->present)
        return false;
    // The platform window may have been made anew on show (Qt does so when stacking flags
    // change before it is mapped); the handle knows the current one.
    const auto w = xcb_window_t(handle->winId());
    const qreal scale = window->devicePixelRatioF();
    if (!before || before->outline != shape.outline)
        setKind(c, w, XCB_SHAPE_SK_BOUNDING, shape.outline, scale);
    if (!before || before->input != shape.input)
        setKind(c, w, XCB_SHAPE_SK_INPUT, shape.input, scale);
    xcb_flush(c);
    return true;
}

} // namespace hv

namespace hv {

bool windowManagerMovesWindows()
{
    // In a Wayland session the compositor places windows, XWayland's included, and may ignore
    // a client that moves itself.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0;
}

} // namespace hv

namespace hv {

namespace {

// The compositing manager owns the selection _NET_WM_CM_S<screen>; XFixes reports each change of
// its owner, so the answer is asked for once and then kept up to date from those events.
class CompositorWatch final : public QAbstractNativeEventFilter {
public:
    static CompositorWatch &instance()
    {
        // Never destroyed: a filter's destructor looks for the event dispatcher, gone by then.
        static auto *watch = new CompositorWatch;
        return *watch;
    }

    bool active()
    {
        if (!m_asked) {
            m_asked = true;
            ask();
        }
        return m_active;
    }

    bool missing() { return !active() && m_atom != XCB_NONE; }

    void listen(QObject *context, std::function<void()> changed)
    {
        m_listeners.push_back({context, std::move(changed)});
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !m_notifyEvent)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != m_notifyEvent)
            return false;
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        if (notify->selection != m_atom || m_active == (notify->owner != XCB_NONE))
            return false;
        m_active = notify->owner != XCB_NONE;
        std::erase_if(m_listeners, [](const Listener &l) { return !l.context; });
        for (const Listener &l : std::vector<Listener>(m_listeners))
            if (l.context)
                l.changed();
        return false; // Qt keeps its own record of the compositor from the same event
    }

private:
    struct Listener {
        QPointer<QObject> context;
        std::function<void()> changed;
    };

    void ask()
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection() || QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        xcb_connection_t *c = x11->connection();
        // Without XFixes a compositor that stops would go unnoticed and leave see-through pixels
        // black; the outline is then always cut.
        const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return;
        char *host = nullptr;
        int display = 0, screen = 0;
        if (!xcb_parse_display(nullptr, &host, &display, &screen))
            screen = 0;
        free(host);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen && roots.rem > 1; ++i)
            xcb_screen_next(&roots);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, false, uint16_t(name.size()), name.constData()), nullptr);
        if (!atom)
            return;
        m_atom = atom->atom;
        free(atom);
        // Listen before asking, so a change in between is not lost.
        m_notifyEvent = uint8_t(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_xfixes_select_selection_input(c, roots.data->root, m_atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        if (xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                c, xcb_get_selection_owner(c, m_atom), nullptr)) {
            m_active = owner->owner != XCB_NONE;
            free(owner);
        }
    }

    bool m_asked = false;
    bool m_active = false;
    xcb_atom_t m_atom = XCB_NONE;
    uint8_t m_notifyEvent = 0;
    std::vector<Listener> m_listeners;
};

} // namespace

bool compositorBlendsAlpha()
{
    return CompositorWatch::instance().active();
}

bool compositorMissing()
{
    return CompositorWatch::instance().missing();
}

void onCompositorChange(QObject *context, std::function<void()> changed)
{
    CompositorWatch::instance().listen(context, std::move(changed));
}

} // namespace hv
