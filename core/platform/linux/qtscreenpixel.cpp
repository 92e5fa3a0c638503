#include "core/platform/linux/qtscreenpixel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace hv {

namespace {

QColor grabbedByQt()
{
    const QPoint p = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QColor(Qt::black);
    const QPoint local = p - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull())
        return QColor(Qt::black);
    return pixel.pixelColor(0, 0);
}

int shiftOf(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace

struct QtScreenPixel::X11 {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue of the root visual
    bool msbFirst = false;
    int16_t x = 0, y = 0; // where the pointer was last seen

    ~X11()
    {
        if (c)
            xcb_disconnect(c);
    }

    // Null when the root window's pixels are not 24-bit true colour in 32-bit words.
    static std::unique_ptr<X11> open()
    {
        auto x = std::make_unique<X11>();
        int screenNumber = 0;
        x->c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(x->c))
            return nullptr;
        const xcb_setup_t *setup = xcb_get_setup(x->c);
        x->msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && s.rem; ++i)
            xcb_screen_next(&s);
        if (!s.rem)
            return nullptr;
        x->root = s.data->root;
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == s.data->root_visual && d.data->depth >= 24 &&
                    v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    x->masks[0] = v.data->red_mask;
                    x->masks[1] = v.data->green_mask;
                    x->masks[2] = v.data->blue_mask;
                }
            }
        }
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == s.data->root_depth && f.data->bits_per_pixel != 32)
                return nullptr;
        }
        return x->masks[0] ? std::move(x) : nullptr;
    }

    std::optional<QColor> colour(xcb_get_image_reply_t *r) const
    {
        if (!r || xcb_get_image_data_length(r) < 4)
            return std::nullopt;
        const uint8_t *b = xcb_get_image_data(r);
        const uint32_t px = msbFirst ? uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]
                                     : uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0];
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            const uint32_t full = masks[i] >> shiftOf(masks[i]);
            rgb[i] = int(((px & masks[i]) >> shiftOf(masks[i])) * 255 / (full ? full : 1));
        }
        return QColor(rgb[0], rgb[1], rgb[2]);
    }

    xcb_get_image_cookie_t image(int16_t px, int16_t py) const
    {
        return xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, px, py, 1, 1, ~0u);
    }

    // The questions for the next sample, sent at the end of this one. Their answers are waiting
    // in the socket when the next sample comes, so a sample while the pointer stands still
    // costs no wait for the server, and no extra wake-up.
    struct Pending {
        xcb_query_pointer_cookie_t where;
        xcb_get_image_cookie_t guess;
        std::chrono::steady_clock::time_point asked;
    };
    std::optional<Pending> pending;
    // Older answers than this are read and dropped: the screen may have changed since.
    static constexpr std::chrono::milliseconds freshFor{500};

    Pending ask()
    {
        // The pixel where the pointer was goes out with the question where it is now.
        return {xcb_query_pointer(c, root), image(x, y), std::chrono::steady_clock::now()};
    }

    std::optional<QColor> underPointer()
    {
        Pending q = pending ? *pending : ask();
        if (pending && std::chrono::steady_clock::now() - q.asked > freshFor) {
            free(xcb_query_pointer_reply(c, q.where, nullptr));
            free(xcb_get_image_reply(c, q.guess, nullptr));
            q = ask();
        }
        pending.reset();
        xcb_query_pointer_reply_t *p = xcb_query_pointer_reply(c, q.where, nullptr);
        xcb_get_image_reply_t *img = xcb_get_image_reply(c, q.guess, nullptr);
        if (!p) {
            free(img);
            return std::nullopt;
        }
        if (p->root_x != x || p->root_y != y) {
            x = p->root_x;
            y = p->root_y;
            free(img);
            img = xcb_get_image_reply(c, image(x, y), nullptr);
        }
        free(p);
        const std::optional<QColor> seen = colour(img);
        free(img);
        pending = ask();
        xcb_flush(c);
        return seen;
    }
};

QtScreenPixel::QtScreenPixel() = default;
QtScreenPixel::~QtScreenPixel() = default;

QColor QtScreenPixel::underPointer()
{
    if (!m_triedX11) {
        m_triedX11 = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            m_x11 = X11::open();
    }
    if (m_x11) {
        if (xcb_connection_has_error(m_x11->c))
            m_x11.reset();
        else if (const std::optional<QColor> c = m_x11->underPointer())
            return *c;
        else
            return QColor(Qt::black);
    }
    return grabbedByQt();
}

} // namespace hv
