#include "core/platform/windowshape.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

namespace hv {

namespace {

std::vector<xcb_rectangle_t> rectangles(const QRegion &region, qreal scale)
{
    std::vector<xcb_rectangle_t> out;
    out.reserve(size_t(region.rectCount()));
    for (const QRect &r : region) {
        const QRect s(QPoint(qRound(r.left() * scale), qRound(r.top() * scale)),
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
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace hv
