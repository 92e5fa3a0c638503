"""The clock in a Wayland session: weston with XWayland, nested in the test's X server.

Weston's output is a window on the X screen, so a screenshot of that screen shows what the user
of the Wayland session sees, and the pointer moved there is the pointer weston hands to its clients.
What weston's X window manager offers no way to ask for (window opacity, keeping a window above
the others, a client's own choice of place, a move started by the client) is not checked here.
"""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

from desktop import Desktop, faked_time, set_keys, wait_for

BINARY = None
TIME_GREEN = (128, 224, 0)


def green(p):
    return abs(p[0] - TIME_GREEN[0]) < 40 and p[1] > 180 and p[2] < 60


class Weston:
    """Weston on the desktop's X server, with XWayland for its X clients."""

    def __init__(self, d):
        self.d = d
        self.socket = "wayland-horavox-test"
        self.log = os.path.join(d.tmp, "weston.log")

    def __enter__(self):
        # A window a little smaller than the screen, so its frame fits (weston's full-screen
        # mode does not follow the test's pointer).
        w, h = (int(v) - 80 for v in self.d.size.split("x"))
        # Weston's window must not open under the pointer: weston then misses the pointer's
        # entering and never passes it on to XWayland, so no click would reach the clock.
        self.d.run(["xdotool", "mousemove", "0", "0"])
        self.d.spawn(["weston", "--backend=x11-backend.so", "--xwayland", f"--socket={self.socket}",
                      "--idle-time=0", f"--log={self.log}", f"--width={w}", f"--height={h}"])
        self.x_display = wait_for(self._xwayland_display, 120, 0.2, "XWayland's display")
        return self

    def __exit__(self, *exc):
        pass  # the desktop stops what it started

    def _xwayland_display(self):
        try:
            with open(self.log) as f:
                m = re.search(r"xserver listening on display (:\d+)", f.read())
        except FileNotFoundError:
            return None
        return m and m.group(1)

    def x(self, argv, check=True):
        """Runs an X client on XWayland's display."""
        r = subprocess.run(argv, env=dict(self.d.env, DISPLAY=self.x_display), capture_output=True, text=True)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def start_clock(self, prog, stderr, env=None):
        e = dict(self.d.env, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland", DISPLAY=self.x_display)
        e.pop("QT_QPA_PLATFORM")
        e.update(env or {})
        return self.d.spawn([os.path.join(prog, "horavox")], env=e, stderr=stderr)

    def mapped_windows(self):
        """The clock's windows on XWayland that are shown: the clock, and its menu when open."""
        return set(self.x(["xdotool", "search", "--onlyvisible", "--class", "horavox"], check=False).split())


def face_box(d, shot):
    """The bounding box of the time's green pixels on the screen, or None."""
    width, height = map(int, d.size.split("x"))
    px = d.pixels(shot, 0, 0, width, height)
    xs, ys = [], []
    for i, p in enumerate(px):
        if green(p):
            xs.append(i % width)
            ys.append(i // width)
    return (min(xs), min(ys), max(xs), max(ys)) if len(xs) > 200 else None


def digit_cells(d, shot, box):
    """Green pixel counts of each glyph of the time, left to right (gaps between glyphs split them)."""
    x0, y0, x1, y1 = box
    w = x1 - x0 + 1
    px = d.pixels(shot, x0, y0, w, y1 - y0 + 1)
    cols = [sum(1 for r in range(y1 - y0 + 1) if green(px[r * w + c])) for c in range(w)]
    cells, run = [], 0
    for c in cols + [0]:
        if c:
            run += c
        elif run:
            cells.append(run)
            run = 0
    return cells


@unittest.skipUnless(shutil.which("weston") and shutil.which("Xwayland"), "weston or Xwayland missing")
class WaylandSession(unittest.TestCase):
    def run_clock(self, d, weston, env=None, **values):
        prog = d.program_dir()
        set_keys(prog, **dict(dict(开启置顶="关", 穿透鼠标="关", 背景透明="关"), **values))
        log = open(os.path.join(d.tmp, "clock-stderr.txt"), "w+")
        self.addCleanup(log.close)
        clock = weston.start_clock(prog, log, env)
        try:
            win = wait_for(lambda: weston.x(["xdotool", "search", "--onlyvisible", "--name", "^语音报时$"],
                                            check=False).split(), 120, 0.3, "the clock's window on XWayland")[0]
        except AssertionError:
            log.seek(0)
            state = "runs" if clock.poll() is None else f"ended with {clock.returncode}"
            sys.stderr.write(f"--- clock {state}; stderr:\n{log.read()[-4000:]}\n")
            raise
        box = wait_for(lambda: face_box(d, d.screenshot()), 120, 0.5, "the clock on weston's screen")
        return win, box, log

    def test_colour_key_is_see_through_without_smear(self):
        with Desktop(BINARY, tray=False, compositor=False) as d, Weston(d) as weston:
            # From 11:11:00 the seconds' last digit runs through every digit before it shows 1 again,
            # beside the hours' "1" that never changes.
            win, _, log = self.run_clock(d, weston, faked_time("@2020-06-01 11:11:00"), 背景透明="开")
            log.seek(0)
            said = [line for line in log.read().splitlines() if "XWayland" in line]
            self.assertEqual(len(said), 1, said)
            geometry = weston.x(["xdotool", "getwindowgeometry", win])
            self.assertIn("Geometry: 400x110", geometry)

            time.sleep(11)  # ten ticks at least
            # A shot while the seconds end in 1: the later digits' pixels must be gone.
            start = time.monotonic()
            for _ in range(40):
                shot = d.screenshot()
                cells = digit_cells(d, shot, face_box(d, shot))
                # 1 1 : 1 1 : x 1 -> eight glyphs; the colons have far fewer pixels than a digit
                if len(cells) == 8 and abs(cells[-1] - cells[0]) <= 0.25 * cells[0]:
                    break
                time.sleep(0.25)
            print(f"glyph pixel counts {cells} after {time.monotonic() - start:.1f} s", file=sys.stderr)
            self.assertEqual(len(cells), 8, cells)
            self.assertLessEqual(abs(cells[-1] - cells[0]), 0.25 * cells[0], "the seconds keep old digits")

            # Between the time and the date line the desktop shows, not the key colour.
            x0, y0, x1, y1 = face_box(d, shot)
            below = d.pixels(shot, x0, y1 + 3, x1 - x0, 4)
            dark = sum(1 for p in below if max(p) < 40)
            self.assertLess(dark, len(below) // 10, f"{dark} of {len(below)} pixels are the key colour")

            # A right click on a digit reaches the clock: its menu opens.
            gx, gy = next((x0 + i % 20, y0 + 5 + i // 20) for i, p in enumerate(d.pixels(shot, x0, y0 + 5, 20, 20)) if green(p))
            before = weston.mapped_windows()
            d.run(["xdotool", "mousemove", str(gx), str(gy), "sleep", "0.3", "click", "3"])
            wait_for(lambda: weston.mapped_windows() - before, 30, 0.2, "the menu")

    def test_click_through_lets_the_menu_stay_shut(self):
        with Desktop(BINARY, tray=False, compositor=False) as d, Weston(d) as weston:
            _, box, _ = self.run_clock(d, weston, 穿透鼠标="开")
            x0, y0, x1, y1 = box
            shot = d.screenshot()
            gx, gy = next((x0 + i % 20, y0 + 5 + i // 20) for i, p in enumerate(d.pixels(shot, x0, y0 + 5, 20, 20)) if green(p))
            before = weston.mapped_windows()
            d.run(["xdotool", "mousemove", str(gx), str(gy), "sleep", "0.3", "click", "3"])
            time.sleep(3)
            self.assertEqual(weston.mapped_windows() - before, set(), "a click on the clock reached it")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
