// Asks the X server over and over, for a few seconds, whether a point of a window lies in its
// outline and in its input region; prints how many answers were yes. A shape that flickers for a
// moment around each tick shows up here where a single look would miss it.
// With only a window and "outline" or "input", prints that region's rectangles, one "x y w h" a line.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
bool inside(xcb_connection_t *c, xcb_window_t w, xcb_shape_kind_t kind, int x, int y)
{
    auto *r = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, kind), nullptr);
    if (!r)
        return false;
    const xcb_rectangle_t *rs = xcb_shape_get_rectangles_rectangles(r);
    const int n = xcb_shape_get_rectangles_rectangles_length(r);
    bool in = false;
    for (int i = 0; i < n && !in; ++i)
        in = x >= rs[i].x && y >= rs[i].y && x < rs[i].x + rs[i].width && y < rs[i].y + rs[i].height;
    free(r);
    return in;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 3) {
        std::fprintf(stderr, "usage: shapeprobe WINDOW X Y SECONDS | shapeprobe WINDOW outline|input\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const auto w = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    if (argc == 3) {
        const auto kind = std::string_view(argv[2]) == "input" ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING;
        auto *r = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, kind), nullptr);
        if (!r)
            return 1;
        const xcb_rectangle_t *rs = xcb_shape_get_rectangles_rectangles(r);
        for (int i = 0, n = xcb_shape_get_rectangles_rectangles_length(r); i < n; ++i)
            std::printf("%d %d %d %d\n", rs[i].x, rs[i].y, rs[i].width, rs[i].height);
        free(r);
        xcb_disconnect(c);
        return 0;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[4]));
    long queries = 0, outline = 0, input = 0;
    while (std::chrono::steady_clock::now() < end) {
        ++queries;
        outline += inside(c, w, XCB_SHAPE_SK_BOUNDING, x, y);
        input += inside(c, w, XCB_SHAPE_SK_INPUT, x, y);
    }
    std::printf("queries=%ld outline=%ld input=%ld\n", queries, outline, input);
    xcb_disconnect(c);
    return 0;
}
