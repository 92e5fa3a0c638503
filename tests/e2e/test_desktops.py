"""The clock on each desktop that users run, each on its own display: place, opacity (or the line
saying that it cannot show), always on top, the menu, the colour key, click-through, the tray's
menu where there is a tray, a second start and a drag.

Run one desktop with `test_desktops.py BINARY DesktopTest.test_<name>`. A desktop whose programs
are not installed is skipped with that reason.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import time
import unittest

from desktop import DEFAULT_INI, ROOT, Desktop, binary_from_argv, faked_time, ini_keys, set_keys, wait_for
from normaluser import NormalUser

BINARY = None
CLOCK = "^语音报时$"
BOX = "^信息：$"
PLACE = (510, 10, 400, 110)
BACKGROUND = (395, 90)  # window-relative, away from every text
RED = (255, 0, 0)
NO_COMPOSITOR = "needs a compositor"
NOT_INSTALLED = "not installed:"  # CMakeLists.txt reads a skip by this

# name: (window manager, compositor, tray, programs it needs)
DESKTOPS = {
    "openbox": ("openbox", True, True, ["openbox", "xcompmgr", "trayer"]),
    "openbox_alone": ("openbox", False, True, ["openbox", "trayer"]),
    "kwin_x11": ("kwin_x11", True, False, ["kwin_x11"]),
    "mutter_x11": ("mutter", True, False, ["mutter"]),
    "mutter_wayland": ("mutter-wayland", True, False, ["mutter", "Xwayland"]),
    "kwin_wayland": ("kwin-wayland", True, False, ["kwin_wayland", "Xwayland"]),
    "xfwm4": ("xfwm4", True, True, ["xfwm4", "xfce4-panel"]),
    "xfwm4_alone": ("xfwm4", False, True, ["xfwm4", "xfce4-panel"]),
}


class DesktopTest(unittest.TestCase):
    def check_desktop(self, name):
        wm, compositor, tray, programs = DESKTOPS[name]
        missing = [p for p in programs if not shutil.which(p)]
        if missing:
            self.skipTest(f"{NOT_INSTALLED} {' '.join(missing)}")
        start = time.monotonic()
        with Desktop(BINARY, wm=wm, compositor=compositor, tray=tray) as d:
            # A Wayland compositor's XWayland has no root window contents to read: what the
            # compositor shows is known there only from what X11 says about the window.
            self.screen = not wm.endswith("-wayland")
            self.run_checks(d, compositor, tray)
        print(f"{name}: {time.monotonic() - start:.1f} s", flush=True)

    def run_checks(self, d, compositor, tray):
        d.spawn(["xmessage", "-geometry", "800x400+250+0", "-bg", "red", "-fg", "red", "beneath"])
        red = d.wait_window("^xmessage$")
        prog = d.program_dir()
        # A press on the time then drags, as the colour key leaves only texts to press on.
        set_keys(prog, 开启置顶="开", 穿透鼠标="关", 背景透明="关", 窗口透明度="150", 点击时间报时="关")
        # Early in an hour, so the hour digits stay as they are while the test runs.
        clock = d.start_clock(prog, env=faked_time("@2020-06-01 10:00:05"))
        win = d.wait_window(CLOCK)
        with self.subTest("place"):
            wait_for(lambda: d.geometry(win) == PLACE, what=f"the clock at {PLACE}, not {d.geometry(win)}")
        time.sleep(1.5)

        with self.subTest("opacity"):
            said = self.display_lines(d)
            if compositor:
                self.assertEqual(said, [])
                if self.screen:
                    r, g, b = self.at(d, win, BACKGROUND)
                    self.assertTrue(60 < r < 180 and g < 30 and b < 30, (r, g, b))  # black at alpha 150 over red
                self.assertEqual(d.run(["xprop", "-id", win, "-notype", "_NET_WM_WINDOW_OPACITY"]).split()[-1],
                                 str(round(150 / 255 * 0xFFFFFFFF)))
            else:
                self.assertEqual(len(said), 1, said)
                self.assertIn(NO_COMPOSITOR, said[0])
                self.assertEqual(self.at(d, win, BACKGROUND), (0, 0, 0))

        with self.subTest("on top"):
            d.run(["xdotool", "windowactivate", "--sync", red, "windowraise", red], check=False)
            time.sleep(1.0)
            stacking = d.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).split("#")[-1]
            ids = [int(w, 16) for w in stacking.replace(",", " ").split()]
            self.assertGreater(ids.index(int(win)), ids.index(int(red)), stacking)
            if self.screen:
                self.assertNotEqual(self.at(d, win, BACKGROUND), RED)

        origin = PLACE[:2]

        def point(rel):
            return origin[0] + rel[0], origin[1] + rel[1]

        with self.subTest("menu"):
            # The fifth item (after 设置, 隐藏, 置顶显示, 穿透鼠标) is 背景透明.
            self.menu_choose(d, point(BACKGROUND), 5)
            wait_for(lambda: ini_keys(prog)["背景透明"] == "开", what="colour key chosen in the menu")

        with self.subTest("colour key"):
            if self.screen:
                wait_for(lambda: self.at(d, win, BACKGROUND) == RED, 30, 0.3, "the background see-through")
            wait_for(lambda: self.catches(d, win, red, point(BACKGROUND)) is False, 30, 0.3, "clicks passing")
            digit = self.digit_point(d, win)
            self.assertTrue(self.catches(d, win, red, digit), "a digit lets the pointer through")

        with self.subTest("click-through"):
            self.menu_choose(d, digit, 4)
            wait_for(lambda: ini_keys(prog)["穿透鼠标"] == "开", what="click-through chosen in the menu")
            wait_for(lambda: self.catches(d, win, red, digit) is False, 30, 0.3, "clicks passing a digit")

        if tray:
            with self.subTest("tray menu"):
                self.menu_choose(d, d.tray_point(), 4)
                wait_for(lambda: ini_keys(prog)["穿透鼠标"] == "关", what="click-through off from the tray menu")
                wait_for(lambda: self.catches(d, win, red, digit), 30, 0.3, "clicks caught again")
                # Hidden from the tray's menu (its second item), for the second start to bring back.
                self.menu_choose(d, d.tray_point(), 2)
                wait_for(lambda: d.windows(CLOCK) == [], what="the clock hidden from the tray menu")

        with self.subTest("second start"):
            # Another start is refused, and brings the running clock back catching clicks.
            second = d.start_clock(prog)
            d.key(d.wait_window(BOX), "Return")
            wait_for(lambda: second.poll() is not None, what="the second start to end")
            self.assertEqual(second.returncode, 0)
            wait_for(lambda: ini_keys(prog)["穿透鼠标"] == "关", what="click-through off after a second start")
            wait_for(lambda: self.catches(d, win, red, digit), 30, 0.3, "clicks caught again")
            self.assertIsNone(clock.poll())
            wait_for(lambda: d.windows(CLOCK) == [win], what="one clock window")

        with self.subTest("drag"):
            if d.wm == "kwin-wayland":
                self.skipTest("KWin on Wayland moves a window by its own pointer, which XTest on XWayland "
                              "does not reach, and it offers a test no other pointer")
            self.drag(d, win, digit)
            # The place it ends at is what the settings window's 窗口保存 stores.
            self.menu_choose(d, (digit[0] + 100, digit[1] + 50), 1)
            settings = d.wait_window("^设置$")
            time.sleep(0.5)
            for x, y in ((87, 12), (297 + 35, 241 + 17)):  # the page " 窗口 ", then 窗口保存
                d.run(["xdotool", "mousemove", "--window", settings, str(x), str(y), "click", "1"])
                time.sleep(0.5)
            wait_for(lambda: (ini_keys(prog)["窗口位置x"], ini_keys(prog)["窗口位置y"]) == ("610", "60"), 30, 0.3,
                     f"the new place stored, not {ini_keys(prog)['窗口位置x']}, {ini_keys(prog)['窗口位置y']}")

    def test_opacity_lost_with_the_compositor_is_said_once_each_time(self):
        for alpha, expected in ((150, 2), (255, 0)):
            with self.subTest(opacity=alpha), Desktop(BINARY, tray=False) as d:
                prog = d.program_dir()
                set_keys(prog, 开启置顶="关", 穿透鼠标="关", 背景透明="关", 窗口透明度=str(alpha))
                d.start_clock(prog)
                d.wait_window(CLOCK)
                time.sleep(1.5)
                self.assertEqual(self.display_lines(d), [])
                for gone in range(1, 3):
                    self.stop_compositor(d)
                    if expected:
                        wait_for(lambda: len(self.display_lines(d)) == gone, 30, 0.2, f"line {gone}")
                    d.spawn(["xcompmgr"])
                    time.sleep(2.0)  # nothing more is said while it runs, or when it comes back
                    self.assertEqual(len(self.display_lines(d)), gone if expected else 0)

    @unittest.skipUnless(shutil.which("sway") and shutil.which("Xwayland"), f"{NOT_INSTALLED} sway Xwayland")
    def test_sway_places_the_clock_by_the_readme_rule(self):
        """sway centres X11 windows and ignores their own moves; the README's one-line rule puts
        the clock at its stored place. sway runs only as an ordinary user, and its XWayland
        admits only that user."""
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            rule = re.search(r"`(for_window [^`]+)`", f.read()).group(1)
        user = NormalUser()
        self.addCleanup(user.cleanup)
        config = os.path.join(user.base, "sway.config")
        with open(config, "w") as f:
            f.write(f"xwayland enable\noutput HEADLESS-1 resolution 1280x800\n{rule}\n")
        prog = user.dir("prog", 0o755)
        shutil.copy2(BINARY, os.path.join(prog, "horavox"))
        shutil.copyfile(DEFAULT_INI, os.path.join(prog, "install.ini"))
        os.chown(os.path.join(prog, "install.ini"), user.uid, user.gid)
        env = {"PATH": os.environ["PATH"], "HOME": user.home, "XDG_RUNTIME_DIR": user.runtime, "LANG": "C.UTF-8",
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        procs = []
        self.addCleanup(lambda: [stop(p) for p in reversed(procs)])
        log = open(os.path.join(user.base, "sway.stderr"), "w+")
        self.addCleanup(log.close)
        sway = subprocess.Popen(["sway", "-c", config], env=env, stdout=subprocess.DEVNULL, stderr=log,
                                **user.popen_args())
        procs.append(sway)
        try:
            env["SWAYSOCK"] = wait_for(lambda: glob.glob(os.path.join(user.runtime, "sway-ipc.*.sock")), 60, 0.2,
                                       "sway's socket")[0]
        except AssertionError:
            log.seek(0)
            self.fail(f"sway {'runs' if sway.poll() is None else 'ended'}: {log.read()[-3000:]}")
        # XWayland's display is in the environment sway gives the programs it starts.
        said = os.path.join(user.runtime, "display")
        subprocess.run(["swaymsg", "exec", f"printenv DISPLAY > {said}"], env=env, check=True,
                       stdout=subprocess.DEVNULL, **user.popen_args())

        def display():
            with open(said) if os.path.exists(said) else open(os.devnull) as f:
                return f.read().strip()
        display = wait_for(display, 30, 0.2, "sway's DISPLAY")
        wayland = wait_for(lambda: [n for n in os.listdir(user.runtime) if re.fullmatch(r"wayland-\d+", n)], 30, 0.2,
                           "sway's Wayland socket")[0]
        clock_env = dict(env, DISPLAY=display, WAYLAND_DISPLAY=wayland, XDG_SESSION_TYPE="wayland",
                         XDG_CONFIG_HOME=user.config)
        procs.append(subprocess.Popen([os.path.join(prog, "horavox")], env=clock_env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, **user.popen_args()))

        def clock_rect():
            tree = subprocess.run(["swaymsg", "-t", "get_tree"], env=env, capture_output=True, text=True,
                                  **user.popen_args()).stdout
            stack = [json.loads(tree)] if tree else []
            while stack:
                n = stack.pop()
                if n.get("name") == "语音报时" and n.get("window_properties"):
                    return n["rect"]
                stack += n.get("nodes", []) + n.get("floating_nodes", [])
            return None
        rect = wait_for(clock_rect, 120, 0.3, "the clock on sway")
        place = tuple(int(v) for v in re.search(r"position (\d+) (\d+)", rule).groups())
        self.assertEqual((place, rect["width"], rect["height"]), ((510, 10), 400, 110))
        # The tree may lack the window for a moment while sway moves it.
        wait_for(lambda: (r := clock_rect()) is not None and (r["x"], r["y"]) == place, 30, 0.3,
                 f"the clock at {place}, not {rect}")

    def stop_compositor(self, d):
        for p in d.procs:
            if os.path.basename(str(p.args[0])) == "xcompmgr":
                stop(p)

    # -- what the checks use ---------------------------------------------------------------------
    def display_lines(self, d):
        with open(d.clocks[0][1], errors="replace") as f:
            return [line for line in f.read().splitlines() if line.startswith("horavox.display") and NO_COMPOSITOR in line]

    def at(self, d, win, rel):
        x, y, _, _ = d.geometry(win)
        return d.pixel(d.screenshot(), x + rel[0], y + rel[1])

    def catches(self, d, win, other, p):
        """Whether the clock, rather than the window below it, gets the pointer at p."""
        out = d.run(["xdotool", "mousemove", str(p[0]), str(p[1]), "sleep", "0.2", "getmouselocation", "--shell"])
        top = dict(line.split("=", 1) for line in out.split())["WINDOW"]
        tree = d.run(["xwininfo", "-tree", "-id", top], check=False) + " " + hex(int(top)) + " "
        found = [w for w in (win, other) if hex(int(w)) + " " in tree]
        return found == [win] if len(found) == 1 else None

    def digit_point(self, d, win):
        """A pixel of the hour digits, found where the screen can be read, else from the input region."""
        x0, y0, _, _ = d.geometry(win)
        if self.screen:
            rows = d.pixels(d.screenshot(), x0 + 80, y0 + 15, 50, 50)
            for i, (r, g, b) in enumerate(rows):
                if g > 150 and r < 120 and b < 60:
                    return x0 + 80 + i % 50, y0 + 15 + i // 50
            self.fail("no hour digit pixel found")
        rects = d.run([os.environ["SHAPEPROBE"], win, "input"]).splitlines()
        inside = set()
        for line in rects:
            x, y, w, h = map(int, line.split())
            inside.update((x + i, y + j) for i in range(w) for j in range(h))
        for x, y in sorted(inside):
            if 80 <= x < 130 and all((x + i, y + j) in inside for i in (-1, 0, 1) for j in (-1, 0, 1)):
                return x0 + x, y0 + y
        self.fail(f"no digit in the input region {rects[:20]}")

    def menu_choose(self, d, p, downs):
        """Right click at p, then the item `downs` steps down (separators are skipped)."""
        for attempt in range(3):
            before = d.run(["xdotool", "search", "--onlyvisible", "--class", "."], check=False).split()
            d.run(["xdotool", "mousemove", str(p[0]), str(p[1]), "sleep", "0.3", "click", "3"])
            try:
                wait_for(lambda: set(d.run(["xdotool", "search", "--onlyvisible", "--class", "."],
                                           check=False).split()) - set(before), 10, 0.2, "a menu")
            except AssertionError:
                continue
            time.sleep(0.4)
            d.run(["xdotool", "key", *["Down"] * downs, "Return"])
            return
        self.fail(f"no menu opened at {p}")

    def drag(self, d, win, start):
        x0, y0, _, _ = d.geometry(win)
        sx, sy = start
        if d.wm == "mutter-wayland":
            # The compositor moves the window there, following its own pointer, which XTest
            # on XWayland does not reach: mutter's remote-desktop pointer does.
            with MutterPointer(d) as pointer:
                pointer.move(-5000, -5000)  # to the top-left corner
                pointer.move(sx, sy)
                time.sleep(0.3)
                pointer.button(True)
                time.sleep(0.5)
                for _ in range(10):
                    pointer.move(10, 5)
                    time.sleep(0.05)
                time.sleep(0.3)
                pointer.button(False)
        else:
            steps = []
            for i in range(1, 11):  # a hand's pace: the window manager follows each motion
                steps += ["mousemove", str(sx + 10 * i), str(sy + 5 * i), "sleep", "0.05"]
            d.run(["xdotool", "mousemove", str(sx), str(sy), "sleep", "0.2", "mousedown", "1", "sleep", "0.5",
                   *steps, "sleep", "0.3", "mouseup", "1"])
        wait_for(lambda: d.geometry(win)[:2] == (x0 + 100, y0 + 50), 30, 0.3,
                 f"the window moved by (100, 50), not {d.geometry(win)}")


class MutterPointer:
    """The pointer of mutter's own seat, driven through its remote-desktop interface on the
    session bus; the session ends when this connection closes."""
    SERVICE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, d):
        from gi.repository import Gio, GLib
        self.GLib = GLib
        self.bus = Gio.DBusConnection.new_for_address_sync(
            d.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.Gio = Gio

    def call(self, path, iface, method, args=None, reply="()"):
        return self.bus.call_sync(self.SERVICE, path, iface, method, args, self.GLib.VariantType(reply),
                                  self.Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def __enter__(self):
        self.session = self.call("/org/gnome/Mutter/RemoteDesktop", self.SERVICE, "CreateSession", None, "(o)")[0]
        self.call(self.session, self.SERVICE + ".Session", "Start")
        return self

    def __exit__(self, *exc):
        self.call(self.session, self.SERVICE + ".Session", "Stop")
        self.bus.close_sync(None)

    def move(self, dx, dy):
        self.call(self.session, self.SERVICE + ".Session", "NotifyPointerMotionRelative",
                  self.GLib.Variant("(dd)", (float(dx), float(dy))))

    def button(self, down):
        self.call(self.session, self.SERVICE + ".Session", "NotifyPointerButton",
                  self.GLib.Variant("(ib)", (0x110, down)))  # BTN_LEFT


for _name in DESKTOPS:
    setattr(DesktopTest, f"test_{_name}", lambda self, n=_name: self.check_desktop(n))


def stop(p):
    """Ends a process this test started; one that ignores SIGTERM is killed."""
    if p.poll() is None:
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
