// Watches windows from outside: one line per drawing that reaches each of them, as the X server
// saw it. For the side-by-side benchmark's view of when each program shows a new second.
//
// usage: damagewatch WINDOW...   (ids as xdotool prints them; runs until killed)
// output: "<window> <server ms as wall-clock ns> <received wall-clock ns>" per damage
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

int64_t ns(clockid_t c)
{
    timespec t;
    clock_gettime(c, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: damagewatch WINDOW...\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "damagewatch: no display\n");
        return 1;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "damagewatch: no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    std::vector<xcb_damage_damage_t> damages;
    for (int i = 1; i < argc; ++i) {
        const auto win = xcb_window_t(std::strtoul(argv[i], nullptr, 0));
        const xcb_damage_damage_t d = xcb_generate_id(c);
        xcb_damage_create(c, d, win, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        damages.push_back(d);
    }
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY) {
            const int64_t real = ns(CLOCK_REALTIME);
            const int64_t mono = ns(CLOCK_MONOTONIC);
            auto *n = reinterpret_cast<xcb_damage_notify_event_t *>(e);
            // The server stamps events with its monotonic clock in ms, cut to 32 bits.
            const int64_t monoMs = mono / 1'000'000;
            const int64_t serverMs = monoMs - int64_t(uint32_t(uint32_t(monoMs) - n->timestamp));
            const int64_t serverReal = serverMs * 1'000'000 + (real - mono);
            // Report the next drawing too, not only the first since the window was mapped.
            xcb_damage_subtract(c, n->damage, XCB_NONE, XCB_NONE);
            xcb_flush(c);
            std::printf("%u %lld %lld\n", n->drawable, static_cast<long long>(serverReal),
                        static_cast<long long>(real));
            std::fflush(stdout);
        }
        free(e);
    }
    return 0;
}
