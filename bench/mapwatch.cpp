// Waits, from outside, for a top-level window with a given title to become viewable, and prints
// when it did: for the benchmarks' first-window figure. Polling with xdotool costs a process
// start per look, which competes with the program being timed and rounds to the poll interval.
//
// usage: mapwatch TITLE   (the exact _NET_WM_NAME, or WM_NAME where there is none)
// output: "ready" once watching, then the CLOCK_MONOTONIC ns at which the window was viewable
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int64_t monotonicNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::string property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (r && r->format == 8)
        value.assign(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapwatch TITLE\n");
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);

    // Top-level windows made since we started; a window manager reparents a client into a frame
    // it maps after the client, so each map is a moment to look at them all.
    std::vector<xcb_window_t> made;
    auto viewable = [&] {
        for (xcb_window_t w : made) {
            xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w),
                                                                                   nullptr);
            const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            if (!shown)
                continue;
            std::string name = property(c, w, netName);
            if (name.empty())
                name = property(c, w, XCB_ATOM_WM_NAME);
            if (name == title)
                return true;
        }
        return false;
    };
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        const int64_t at = monotonicNs();
        const uint8_t type = e->response_type & 0x7f;
        bool look = type == XCB_MAP_NOTIFY;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *n = reinterpret_cast<xcb_create_notify_event_t *>(e);
            if (n->parent == root) {
                // Selected before the client can map it only if we are quick; the look after
                // selecting catches a map we missed.
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, n->window, XCB_CW_EVENT_MASK, &mask);
                made.push_back(n->window);
                look = true;
            }
        }
        if (look && viewable()) {
            std::printf("%lld\n", static_cast<long long>(at));
            return 0;
        }
        free(e);
    }
    std::fprintf(stderr, "mapwatch: display closed\n");
    return 1;
}
