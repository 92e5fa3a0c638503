#include "core/platform/linux/qtscreenpixel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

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
        notifier.reset();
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

    std::optional<QColor> underPointer()
    {
        // Drawing from now on is told again, wherever it was before.
        if (notifier)
            xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        // The pixel where the pointer was goes out with the question where it is now.
        const xcb_query_pointer_cookie_t where = xcb_query_pointer(c, root);
        const xcb_get_image_cookie_t guess = image(x, y);
        xcb_query_pointer_reply_t *p = xcb_query_pointer_reply(c, where, nullptr);
        xcb_get_image_reply_t *img = xcb_get_image_reply(c, guess, nullptr);
        if (p && (p->root_x != x || p->root_y != y)) {
            x = p->root_x;
            y = p->root_y;
            free(img);
            img = xcb_get_image_reply(c, image(x, y), nullptr);
        }
        const std::optional<QColor> seen = p ? colour(img) : std::nullopt;
        free(p);
        free(img);
        if (notifier) {
            told = false;
            takeEvents();
        }
        return seen;
    }

    // Watching: the pointer device's raw motion (XInput 2.2, sent to every client that asks,
    // whatever window the pointer is over) and drawing on the screen (DAMAGE on the root window,
    // which reports its inferiors' drawing). Only drawing outside what is already damaged is
    // reported, and each sample clears that, so a video beside the pointer tells once per
    // sample, not once per frame. A pointer moved by a program rather than a device makes no
    // raw motion: the next motion or drawing under it is seen.
    xcb_damage_damage_t damage = 0;
    uint8_t damageNotify = 0;
    uint8_t xiOpcode = 0;
    std::unique_ptr<QSocketNotifier> notifier; // set while watching
    std::function<void()> changed;
    bool told = false;

    void selectRawMotion(bool on)
    {
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
        xcb_input_xi_select_events(c, root, 1, &mask.head);
    }

    bool startWatching(std::function<void()> f)
    {
        if (!notifier) {
            const xcb_query_extension_reply_t *d = xcb_get_extension_data(c, &xcb_damage_id);
            const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
            if (!d || !d->present || !xi || !xi->present)
                return false;
            xcb_damage_query_version_reply_t *dv = xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1),
                                                                                  nullptr);
            xcb_input_xi_query_version_reply_t *xv = xcb_input_xi_query_version_reply(
                c, xcb_input_xi_query_version(c, 2, 2), nullptr);
            const bool usable = dv && xv &&
                                (xv->major_version > 2 || (xv->major_version == 2 && xv->minor_version >= 2));
            free(dv);
            free(xv);
            if (!usable)
                return false;
            damageNotify = d->first_event + XCB_DAMAGE_NOTIFY;
            xiOpcode = xi->major_opcode;
            damage = xcb_generate_id(c);
            xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_DELTA_RECTANGLES);
            selectRawMotion(true);
            xcb_flush(c);
            notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { takeEvents(); });
        }
        changed = std::move(f);
        told = false;
        notifier->setEnabled(true);
        return true;
    }

    void stopWatching()
    {
        if (!notifier)
            return;
        notifier.reset();
        changed = nullptr;
        xcb_damage_destroy(c, damage);
        selectRawMotion(false);
        xcb_flush(c);
        while (xcb_generic_event_t *e = xcb_poll_for_event(c))
            free(e);
    }

    bool concerns(const xcb_generic_event_t *e) const
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto *g = reinterpret_cast<const xcb_ge_generic_event_t *>(e);
            return g->extension == xiOpcode && g->event_type == XCB_INPUT_RAW_MOTION;
        }
        if (type == damageNotify) {
            const xcb_rectangle_t &r = reinterpret_cast<const xcb_damage_notify_event_t *>(e)->area;
            return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        }
        return false;
    }

    // Reads what has come; tells once of a change, then leaves the socket alone until the next
    // sample, so a moving pointer wakes no one between samples.
    void takeEvents()
    {
        bool hit = false;
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            hit = hit || concerns(e);
            free(e);
        }
        // A broken connection reads as ready for ever; the next sample notices and gives up on it.
        hit = hit || xcb_connection_has_error(c);
        if (hit && !told && changed) {
            told = true;
            notifier->setEnabled(false);
            changed();
        } else if (!told) {
            notifier->setEnabled(true);
        }
    }
};

QtScreenPixel::X11 *QtScreenPixel::x11()
{
    if (!m_triedX11) {
        m_triedX11 = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            m_x11 = X11::open();
    }
    if (m_x11 && xcb_connection_has_error(m_x11->c))
        m_x11.reset();
    return m_x11.get();
}

QtScreenPixel::QtScreenPixel() = default;
QtScreenPixel::~QtScreenPixel() = default;

QColor QtScreenPixel::underPointer()
{
    if (X11 *x = x11()) {
        const std::optional<QColor> c = x->underPointer();
        return c ? *c : QColor(Qt::black);
    }
    // Lost the X server while watching: nothing tells of changes any more, so every read asks
    // for the next, of whoever watches when that call comes.
    if (m_watcher)
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                if (m_watcher)
                    m_watcher();
            },
            Qt::QueuedConnection);
    return grabbedByQt();
}

bool QtScreenPixel::watch(std::function<void()> mayHaveChanged)
{
    X11 *x = x11();
    if (!mayHaveChanged) {
        if (x)
            x->stopWatching();
        m_watcher = nullptr;
        return true;
    }
    if (!x || !x->startWatching(mayHaveChanged))
        return false;
    m_watcher = std::move(mayHaveChanged);
    return true;
}

} // namespace hv
