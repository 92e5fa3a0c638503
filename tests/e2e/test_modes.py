"""Appearance modes, dragging and the tray on a real desktop, checked by pixels and pointer hits."""
import os
import re
import subprocess
import time
import unittest

from desktop import Desktop, binary_from_argv, faked_time, ini_keys, set_keys, wait_for

BINARY = None
CLOCK = "^语音报时$"
BG_POINT = (905, 100)  # inside the default window (510, 10, 400 × 110), away from every text
TRAY_ICON = ("1268", "12")


class ModesTest(unittest.TestCase):
    def clock(self, d, env=None, **values):
        prog = d.program_dir()
        # Defaults, with every mode off unless the test turns it on.
        base = dict(开启置顶="关", 穿透鼠标="关", 背景透明="关")
        base.update(values)
        set_keys(prog, **base)
        proc = d.start_clock(prog, env=env)
        try:
            win = d.wait_window(CLOCK)
        except AssertionError:
            self.fail(f"no clock window; the program {'ended with ' + str(proc.poll()) if proc.poll() is not None else 'runs'}")
        wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="clock at its place")
        time.sleep(1.2)
        return prog, proc, win

    def red_below(self, d):
        d.spawn(["xmessage", "-geometry", "420x140+500+0", "-bg", "red", "-fg", "red", "beneath"])
        return d.wait_window("^xmessage$")

    def window_at(self, d, x, y, candidates):
        """Which of the candidate clients gets the pointer at (x, y): the top window there is a
        window-manager frame, so look for the client among its descendants."""
        out = d.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "getmouselocation", "--shell"])
        top = dict(line.split("=", 1) for line in out.split())["WINDOW"]
        tree = d.run(["xwininfo", "-tree", "-id", top]) + " " + hex(int(top))
        found = [c for c in candidates if hex(int(c)) + " " in tree + " "]
        self.assertEqual(len(found), 1, (top, candidates))
        return found[0]

    def hour_digit_point(self, d, shot):
        """A pixel of the hour digits, which stay as they are while the test runs (unlike the
        seconds, whose pixels may be background by the time the pointer gets there)."""
        rows = d.pixels(shot, 590, 25, 50, 50)
        for i, (r, g, b) in enumerate(rows):
            if g > 150 and r < 120 and b < 60:
                return 590 + i % 50, 25 + i // 50
        self.fail("no hour digit pixel found")

    def test_texts_render_in_cjk_faces(self):
        with Desktop(BINARY) as d:
            self.clock(d, 背景透明="关")
            shot = d.screenshot()
            # The lunar line (庚子(鼠)年 ...) draws many glyph pixels, not empty boxes.
            rows = d.pixels(shot, 665, 89, 250, 22)
            lit = sum(1 for r, g, b in rows if r > 90 and g > 90)
            self.assertGreater(lit, 300)

    def test_colour_key_shows_and_passes_through_the_background(self):
        with Desktop(BINARY) as d:
            red = self.red_below(d)
            # Early in an hour, so the hour digits cannot change under the pointer.
            _, _, win = self.clock(d, env=faked_time("@2020-06-01 10:00:05"), 背景透明="开", 开启置顶="开")
            shot = d.screenshot()
            self.assertEqual(d.pixel(shot, *BG_POINT), (255, 0, 0))
            gx, gy = self.hour_digit_point(d, shot)
            digit = d.pixel(shot, gx, gy)
            wait_for(lambda: self.window_at(d, *BG_POINT, (red, win)) == red, 5, 0.3, "background passing through")
            self.assertEqual(self.window_at(d, gx, gy, (red, win)), win)
            # Without a compositor the see-through pixels would show black unless cut from the
            # outline; with one again they show through as before. Either way the face stays.
            for running in (False, True):
                self.set_compositor(d, running)
                wait_for(lambda: (lambda s: d.pixel(s, *BG_POINT) == (255, 0, 0) and d.pixel(s, gx, gy) == digit)(
                    d.screenshot()), 30, 0.3, f"the same face with the compositor {'on' if running else 'off'}")
                self.assertEqual(self.window_at(d, *BG_POINT, (red, win)), red)
                self.assertEqual(self.window_at(d, gx, gy, (red, win)), win)

    def set_compositor(self, d, running):
        if running:
            d.spawn(["xcompmgr"])
            return
        for p in d.procs:
            if os.path.basename(str(p.args[0])) == "xcompmgr" and p.poll() is None:
                p.terminate()
                p.wait()

    def probe(self, d, win, x, y, seconds):
        """Answers of the X server about a window-relative point over several ticks."""
        out = d.run([os.environ["SHAPEPROBE"], win, str(x), str(y), str(seconds)])
        return {k: int(v) for k, v in (kv.split("=") for kv in out.split())}

    def window_events(self, d, wins, seconds):
        """Property and structure (stacking, place) events of the given windows in the given time."""
        watchers = [subprocess.Popen(["xev", "-id", w, "-event", "property", "-event", "structure"], env=d.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) for w in wins]
        time.sleep(seconds)
        events = []
        for p in watchers:
            p.terminate()
            events += [line for line in p.communicate()[0].splitlines() if line.endswith("event,") or " event, serial" in line]
        return events

    @unittest.skipUnless(os.environ.get("SHAPEPROBE"), "shapeprobe not built")
    def test_ticks_keep_digits_clickable_and_click_through_quiet(self):
        for through, compositor in (("关", True), ("开", True), ("关", False)):
            with self.subTest(click_through=through, compositor=compositor), Desktop(BINARY, compositor=compositor) as d:
                _, _, win = self.clock(d, env=faked_time("@2020-06-01 10:00:05"), 背景透明="开",
                                       穿透鼠标=through)
                gx, gy = self.hour_digit_point(d, d.screenshot())
                frame = re.search(r"Parent window id: (0x[0-9a-f]+)", d.run(["xwininfo", "-tree", "-id", win])).group(1)
                changes = self.window_events(d, (win, frame), 3.5)
                seen = self.probe(d, win, gx - 510, gy - 10, 3.5)
                # A digit's pixel shows at every moment across the ticks, and catches the pointer
                # unless clicks are meant to pass.
                self.assertEqual(seen["outline"], seen["queries"], seen)
                self.assertEqual(seen["input"], 0 if through == "开" else seen["queries"], seen)
                # A compositor shows the background see-through as painted, and only the input
                # region leaves it out; without one it is cut from the outline, and so from both.
                background = self.probe(d, win, BG_POINT[0] - 510, BG_POINT[1] - 10, 1.5)
                self.assertEqual(background["outline"], background["queries"] if compositor else 0, background)
                if compositor:
                    self.assertEqual(background["input"], 0, background)
                # Ticks leave the window's properties, stacking and place alone.
                self.assertEqual(changes, [])

    @unittest.skipUnless(os.environ.get("SHAPEPROBE"), "shapeprobe not built")
    def test_colour_key_region_matches_the_face_after_ticks(self):
        # Seconds, then a new minute: the region is changed tick by tick inside the changed
        # digits, and must still hold exactly the pixels that are not see-through.
        for compositor in (True, False):
            with self.subTest(compositor=compositor), Desktop(BINARY, compositor=compositor) as d:
                self.red_below(d)
                time.sleep(0.5)
                below = d.screenshot()  # where the clock goes, red but for the frame's title
                _, _, win = self.clock(d, env=faked_time("@2020-06-01 10:09:55"), 背景透明="开")
                x0, y0, w, h = d.geometry(win)
                red = [rgb == (255, 0, 0) for rgb in d.pixels(below, x0, y0, w, h)]
                kind = "input" if compositor else "outline"
                time.sleep(6)  # past 10:10:00

                def region():
                    return d.run([os.environ["SHAPEPROBE"], win, kind])

                for _ in range(5):
                    # Just after a tick (the faked seconds need not start with the real ones),
                    # so that the screenshot falls before the next.
                    first = region()
                    wait_for(lambda: region() != first, 3, 0.02, "a tick changing the region")
                    time.sleep(0.1)
                    rects = region()
                    shot = d.screenshot()
                    if region() == rects:
                        break
                else:
                    self.fail("no screenshot fell between two ticks")
                inside = bytearray(w * h)
                for line in rects.splitlines():
                    x, y, rw, rh = map(int, line.split())
                    left, right = max(0, x), min(w, x + rw)
                    for row in range(max(0, y), min(h, y + rh)):
                        inside[row * w + left:row * w + right] = b"\1" * (right - left)
                # Where red lies below, a pixel shows red exactly when the region leaves it out.
                pixels = d.pixels(shot, x0, y0, w, h)
                wrong = [(i % w, i // w) for i, rgb in enumerate(pixels)
                         if red[i] and (rgb != (255, 0, 0)) != bool(inside[i])]
                self.assertGreater(sum(1 for i in range(w * h) if red[i] and inside[i]), 500)  # digits, texts
                self.assertEqual(wrong[:10], [], f"{len(wrong)} pixels differ")

    def test_click_through_keeps_the_look_and_passes_clicks(self):
        with Desktop(BINARY) as d:
            red = self.red_below(d)
            prog, _, win = self.clock(d, 穿透鼠标="开", 开启置顶="开")
            shot = d.screenshot()
            r, g, b = d.pixel(shot, *BG_POINT)
            self.assertLess(r, 180)  # black at alpha 150 over red: still the clock's look
            self.assertGreater(r, 60)
            # The input shape follows a moment after the window is mapped.
            wait_for(lambda: self.window_at(d, *BG_POINT, (red, win)) == red, 30, 0.3, "clicks passing through")
            # The tray menu still reaches the toggle: 设置, 隐藏, 置顶显示, 穿透鼠标.
            d.run(["xdotool", "mousemove", *TRAY_ICON, "click", "3"])
            time.sleep(0.7)
            d.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Return"])
            wait_for(lambda: ini_keys(prog)["穿透鼠标"] == "关", what="click-through off")
            wait_for(lambda: self.window_at(d, *BG_POINT, (red, win)) == win, 30, 0.3, "clicks caught again")

    def test_always_on_top_stays_above_a_raised_window(self):
        for on_top, expect_red in (("开", False), ("关", True)):
            with self.subTest(on_top=on_top), Desktop(BINARY) as d:
                self.clock(d, 开启置顶=on_top)
                red = self.red_below(d)
                d.run(["xdotool", "windowactivate", "--sync", red, "windowraise", red], check=False)
                time.sleep(0.7)
                px = d.pixel(d.screenshot(), *BG_POINT)
                self.assertEqual(px == (255, 0, 0), expect_red, px)

    def test_shapes_cut_the_corners(self):
        cases = {
            # shape: (points cut away, points kept), in screen coordinates
            "19": ([(512, 12), (570, 12), (512, 30)], [(595, 12), (512, 40), (905, 15), (512, 115)]),
            "2": ([(510, 10), (909, 10), (510, 119), (909, 119)], [(710, 11), (512, 60), (905, 20)]),
        }
        for shape, (cut, kept) in cases.items():
            with self.subTest(shape=shape), Desktop(BINARY) as d:
                self.clock(d, 窗口形状=shape)
                desk = d.pixel(d.screenshot(), 300, 400)
                # The shape follows the first frame a moment later on a busy machine.
                shot = wait_for(lambda: (lambda s: s if all(d.pixel(s, *p) == desk for p in cut) else None)(
                    d.screenshot()), 60, 0.5, "corners cut")
                for p in kept:
                    self.assertNotEqual(d.pixel(shot, *p), desk, p)

    def test_drag_by_the_date_moves_the_window(self):
        with Desktop(BINARY) as d:
            _, _, win = self.clock(d)
            steps = []
            for i in range(1, 11):  # a hand's pace: the window manager follows each motion
                steps += ["mousemove", str(530 + 10 * i), str(96 + 5 * i), "sleep", "0.05"]
            d.run(["xdotool", "mousemove", "530", "96", "sleep", "0.2", "mousedown", "1", "sleep", "0.5",
                   *steps, "sleep", "0.3", "mouseup", "1"])
            try:
                wait_for(lambda: d.geometry(win)[:2] == (610, 60), what="window moved by (100, 50)")
            except AssertionError:
                self.fail(f"window at {d.geometry(win)}")

    def test_tray_left_click_hides_and_shows_in_place(self):
        with Desktop(BINARY) as d:
            _, _, win = self.clock(d)
            unmaps = d.watch_unmaps(win)
            d.run(["xdotool", "mousemove", *TRAY_ICON, "click", "1"])
            wait_for(lambda: d.windows(CLOCK) == [], what="window hidden")
            time.sleep(1.0)  # two quick clicks would be a double click
            d.run(["xdotool", "click", "1"])
            wait_for(lambda: d.windows(CLOCK) == [win], what="window shown")
            wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="same place")
            # A double click leaves the window as it was, without hiding it in between.
            time.sleep(1.0)
            d.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
            time.sleep(2.0)
            self.assertEqual(d.windows(CLOCK), [win])
            self.assertEqual(unmaps(), 1, "only the first click hides the window")

if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
