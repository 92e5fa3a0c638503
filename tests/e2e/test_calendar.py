"""The calendar window on a real desktop: opened from the lunar element, beside the clock,
following it, and drawing the current month.

Set E2E_SHOT_DIR to keep the screenshot of the calendar for a look."""
import datetime
import os
import time
import unittest

from desktop import Desktop, binary_from_argv, wait_for
from desktop import set_keys

BINARY = None
CLOCK = "^语音报时$"
CALENDAR = "^日历$"
LUNAR = (700, 96)  # on the lunar element of the default clock (510, 10, 400 × 110)
DATE = (530, 96)   # on the date element
CANVAS = (4, 67)   # the grid inside the calendar window


def month_grid(today):
    """Where today's number sits on the canvas, and the row height, by the calendar's arithmetic."""
    first = today.replace(day=1)
    c0 = (first.weekday() + 1) % 7  # Sunday first
    n = ((first.replace(day=28) + datetime.timedelta(days=4)).replace(day=1) - first).days
    rows = (n + c0) // 7 + (1 if (n + c0) % 7 else 0)
    row_height = 270 // rows
    i = c0 + today.day - 1
    k = 38 + 64 * (i % 7)
    x = k - 18 if today.day < 10 else k - 23
    return (x, (i // 7) * row_height), row_height, rows, c0, n


class CalendarTest(unittest.TestCase):
    def clock(self, d):
        prog = d.program_dir()
        set_keys(prog, 开启置顶="关", 穿透鼠标="关", 背景透明="关")
        d.start_clock(prog)
        win = d.wait_window(CLOCK)
        wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="clock at its place")
        time.sleep(1.2)
        return win

    def press(self, d, x, y):
        d.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "click", "1"])

    def open_calendar(self, d):
        self.press(d, *LUNAR)
        cal = d.wait_window(CALENDAR)
        wait_for(lambda: d.geometry(cal) == (60, 10, 450, 340), what="calendar left of the clock")
        return cal

    def test_lunar_element_opens_one_calendar_beside_the_clock(self):
        with Desktop(BINARY) as d:
            clock = self.clock(d)
            cal = self.open_calendar(d)
            x, y, w, h = d.geometry(cal)
            cx, cy, _, _ = d.geometry(clock)
            # At the default clock width the right edge meets the clock's left edge.
            self.assertEqual((x + w, y), (cx, cy))
            opacity = d.run(["xprop", "-id", cal, "_NET_WM_WINDOW_OPACITY"])
            self.assertAlmostEqual(int(opacity.split("=")[1]) / 0xFFFFFFFF, 245 / 255, places=3)

            # A second press brings the same window back to the front.
            d.spawn(["xmessage", "-geometry", "200x200+100+50", "above"])
            above = d.wait_window("^xmessage$")
            d.run(["xdotool", "windowactivate", "--sync", above], check=False)
            self.press(d, *LUNAR)
            wait_for(lambda: d.run(["xdotool", "getactivewindow"]).strip() == cal, what="calendar in front")
            self.assertEqual(d.windows(CALENDAR), [cal])

            # The close label ends it; the next press opens a fresh one.
            self.press(d, 60 + 407, 10 + 10)
            wait_for(lambda: d.windows(CALENDAR) == [], what="calendar closed")
            self.open_calendar(d)

    def test_calendar_follows_the_dragged_clock(self):
        with Desktop(BINARY) as d:
            clock = self.clock(d)
            cal = self.open_calendar(d)
            steps = []
            for i in range(1, 11):  # a hand's pace: the window manager follows each motion
                steps += ["mousemove", str(DATE[0] + 10 * i), str(DATE[1] + 5 * i), "sleep", "0.05"]
            d.run(["xdotool", "mousemove", *map(str, DATE), "sleep", "0.2", "mousedown", "1", "sleep", "0.5",
                   *steps, "sleep", "0.3", "mouseup", "1"])
            try:
                wait_for(lambda: d.geometry(clock)[:2] == (610, 60), what="clock moved by (100, 50)")
                wait_for(lambda: d.geometry(cal)[:2] == (160, 60), what="calendar moved along")
            except AssertionError:
                self.fail(f"clock at {d.geometry(clock)}, calendar at {d.geometry(cal)}")

    def test_current_month_looks_like_a_wall_calendar(self):
        with Desktop(BINARY) as d:
            self.clock(d)
            self.open_calendar(d)
            today = datetime.date.today()
            time.sleep(0.5)
            shot = d.screenshot()
            if os.environ.get("E2E_SHOT_DIR"):
                os.makedirs(os.environ["E2E_SHOT_DIR"], exist_ok=True)
                d.run(["convert", shot, "-crop", "450x340+60+10", "+repage",
                       os.path.join(os.environ["E2E_SHOT_DIR"], f"calendar-{today:%Y-%m}.png")])
            (tx, ty), row_height, rows, c0, n = month_grid(today)
            ox, oy = 60 + CANVAS[0], 10 + CANVAS[1]

            def canvas_pixels(x, y, w, h):
                return d.pixels(shot, ox + x, oy + y, w, h)

            # White paper in a cell without a day (a little of the desktop shows through at 245 of
            # 255): the first cell when the month starts after Sunday, else the last. Below the
            # last row there is none to spare in a month of six rows.
            blank = (5, 2) if c0 else (64 * 6 + 5, (rows - 1) * row_height + 2) if (n + c0) % 7 else None
            if blank:
                self.assertTrue(all(min(p) > 235 for p in canvas_pixels(*blank, 30, 6)), blank)
            # Today's number on yellow: several yellow pixels in its cell, none elsewhere in the row.
            yellow = lambda p: p[0] > 220 and p[1] > 220 and p[2] < 60
            self.assertGreater(sum(map(yellow, canvas_pixels(tx, ty, 30, 26))), 40)
            row = canvas_pixels(0, ty, 440, 26)
            cols = [i % 440 for i, p in enumerate(row) if yellow(p)]
            self.assertTrue(cols and min(cols) >= tx and max(cols) < tx + 30, (tx, cols[:3], cols[-3:]))
            # Sundays in red in the first column, weekdays in black.
            red = lambda p: p[0] > 150 and p[1] < 90 and p[2] < 90
            dark = lambda p: max(p) < 80
            first_sunday_row = 0 if c0 == 0 else 1
            sunday = canvas_pixels(10, first_sunday_row * row_height, 40, 26)
            self.assertGreater(sum(map(red, sunday)), 30)
            self.assertEqual(sum(map(dark, sunday)), 0)
            monday_row = 0 if c0 <= 1 else 1
            monday = canvas_pixels(74, monday_row * row_height, 40, 26)
            self.assertGreater(sum(map(dark, monday)), 30)
            # Every cell with a day has a lower line of glyphs (grey, blue-red or purple).
            for day in range(1, n + 1):
                i = c0 + day - 1
                cell = canvas_pixels(38 + 64 * (i % 7) - 30, (i // 7) * row_height + 28, 60, 14)
                inked = sum(1 for p in cell if min(p) < 200)
                self.assertGreater(inked, 15, f"lower line of day {day}")
            # The header names the lunar year: glyph pixels in the header label.
            header = d.pixels(shot, 60 + 221, 10 + 9, 120, 20)
            self.assertGreater(sum(1 for p in header if max(p) < 140), 40)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
