/*
 * Asks the X server where a window's top-left corner lies on its root window, in two blocking
 * round trips. Without X11, a native window or a reply, the result is empty.
 */
#include "core/platform/windowposition.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace hv {

std::optional<QPoint> realWindowPosition(const QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->internalWinId())
        return std::nullopt;
    xcb_connection_t *c = x11->connection();
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree)
        return std::nullopt;
    const xcb_window_t root = tree->root;
    free(tree);
    // Maps the window's own (0, 0) to root coordinates, which stays right when a window manager
    // has put the window inside a frame.
    xcb_translate_coordinates_reply_t *r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!r)
        return std::nullopt;
    const QPoint p(r->dst_x, r->dst_y);
    free(r);
    return p;
}

} // namespace hv
