"""A private virtual desktop for end-to-end tests of the real binary.

Xvfb on a free display, openbox, xcompmgr and trayer, a private XDG_RUNTIME_DIR (so the
single-instance lock is the test's own) and a temporary program folder holding a hard link
of the binary. Everything started here is stopped on exit.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_INI = os.path.join(ROOT, "resources", "install.ini")
TRAY_ICON = ("1268", "12")  # trayer's first icon, top right
XFCONFD = (glob.glob("/usr/lib/*/xfce4/xfconf/xfconfd") + ["xfconfd"])[0]
XFCE_PANEL_XML = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="length" type="uint" value="1"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


# Waits that only wait are long: on a busy machine a start or a redraw can take many seconds, and
# a condition that holds ends the wait at once anyway.
def wait_for(predicate, timeout=60.0, step=0.1, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what}")


# libfaketime is preloaded directly rather than through its `faketime` wrapper. The wrapper names
# a semaphore after its own PID and leaves it behind when it is stopped by a signal, as tests stop
# clocks; a later wrapper that gets the same PID then refuses to start, and the clock never comes.
FAKETIME_LIB = "/usr/$LIB/faketime/libfaketime.so.1"


def faketime_available():
    return bool(glob.glob("/usr/lib*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))


def faked_time(when, env=None):
    """`env` with the program's time faked from `when`, in faketime's -f form ("@2020-06-01
    10:00:05" to start there, "+3.250" for an offset)."""
    e = dict(env or {})
    e["LD_PRELOAD"] = " ".join(filter(None, [FAKETIME_LIB, e.get("LD_PRELOAD")]))
    e["FAKETIME"] = when
    return e


class Desktop:
    def __init__(self, binary, tray=True, compositor=True, size="1280x800", accessibility=False, session_bus=False,
                 wm="openbox"):
        self.binary = os.path.abspath(binary)
        self.accessibility = accessibility
        self.wm = wm
        # Desktops other than openbox look for their services on the session bus; without a
        # private one they would start a bus of their own that outlives the test.
        self.session_bus = session_bus or accessibility or wm != "openbox"
        self.tray = tray
        self.compositor = compositor
        self.size = size
        self.procs = []
        self.clocks = []
        self._pokes = 0
        self.tmp = tempfile.mkdtemp(prefix="horavox-e2e-")
        self.env = dict(os.environ)

    # -- lifecycle -------------------------------------------------------------------------
    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)  # what did start is stopped
            raise

    def _start(self):
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, HOME=os.path.join(self.tmp, "home"),
                        XDG_CONFIG_HOME=os.path.join(self.tmp, "home", ".config"), QT_QPA_PLATFORM="xcb",
                        LANG="C.UTF-8")
        for name in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                     "XAUTHORITY"):
            self.env.pop(name, None)
        os.makedirs(self.env["HOME"], exist_ok=True)
        if self.session_bus:
            self._start_session_bus()
        if self.wm == "mutter-wayland":
            self._start_mutter_wayland()
        elif self.wm == "kwin-wayland":
            self._start_kwin_wayland()
        else:
            r, w = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.size + "x24", "-nolisten",
                                     "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
            os.close(w)
            self.procs.append(xvfb)
            with os.fdopen(r) as f:
                self.env["DISPLAY"] = ":" + f.readline().strip()
            self._start_window_manager()
        wait_for(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).find("window id") >= 0,
                 120, what="window manager")
        if self.compositor and self.wm == "openbox":
            self.spawn(["xcompmgr"])
        if self.accessibility:
            self._start_accessibility()
        if self.tray and self.wm == "xfwm4":
            self._start_xfce_panel()
        elif self.tray:
            self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                        "--height", "24", "--SetDockType", "true", "--transparent", "false"])
            # The tray counts once the window manager has taken it on.
            wait_for(lambda: self.poke_window_manager() or "window id # 0x" in self.run(
                ["xprop", "-root", "_NET_CLIENT_LIST"], check=False), 60, 0.5, "the tray managed")
        time.sleep(0.5)
        return self

    def _start_window_manager(self):
        argv = {
            "openbox": ["openbox"],
            "kwin_x11": ["kwin_x11", "--replace"],
            "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
            "xfwm4": ["xfwm4", "--replace", "--compositor=" + ("on" if self.compositor else "off"),
                      "--sm-client-disable"],
        }[self.wm]
        if self.wm == "xfwm4":
            # Its settings daemon first: without it xfwm4 waits for the bus to start one.
            self.spawn([XFCONFD])
            wait_for(lambda: self._bus_has("org.xfce.Xfconf"), 30, 0.2, "xfconfd")
        with open(os.path.join(self.tmp, "openbox.stderr"), "wb") as log:
            self.spawn(argv, stderr=log)

    def _bus_has(self, name):
        return "true" in self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                   "org.freedesktop.DBus.NameHasOwner", "string:" + name], check=False)

    def _start_mutter_wayland(self):
        """Mutter as a headless Wayland compositor; its XWayland is the X server of the test."""
        socket = "wayland-horavox-test"
        log = os.path.join(self.tmp, "openbox.stderr")  # what clock_report shows of the desktop
        with open(log, "wb") as f:
            self.spawn(["mutter", "--headless", "--wayland", "--virtual-monitor", self.size, "--wayland-display",
                        socket, "--sm-disable"], stderr=f)

        def x_display():
            with open(log, errors="replace") as f:
                m = re.search(r"public X11 display (:\d+)", f.read())
            auth = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
            return m and auth and (m.group(1), auth[0])
        display, auth = wait_for(x_display, 120, 0.2, "mutter's XWayland")
        self.env.update(DISPLAY=display, XAUTHORITY=auth, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        # The clock chooses XWayland by itself in a Wayland session.
        self.env.pop("QT_QPA_PLATFORM")
        wait_for(lambda: self.run(["xdpyinfo"], check=False), 120, 0.5, "XWayland answering")

    def _start_kwin_wayland(self):
        """KWin as a virtual Wayland compositor with its XWayland. It runs from a copy: the
        packaged binary carries a file capability, which a test's environment does not pass."""
        kwin = os.path.join(self.tmp, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        socket = "wayland-horavox-test"
        width, height = self.size.split("x")
        with open(os.path.join(self.tmp, "openbox.stderr"), "wb") as f:
            p = self.spawn([kwin, "--virtual", "--xwayland", "--socket", socket, "--width", width, "--height",
                            height], env=dict(self.env, QT_QPA_PLATFORM="offscreen"), stderr=f)

        self.env.update(DISPLAY=wait_for(lambda: xwayland_display(p.pid), 120, 0.2, "KWin's XWayland"),
                        WAYLAND_DISPLAY=socket,
                        XDG_SESSION_TYPE="wayland")
        self.env.pop("QT_QPA_PLATFORM")
        wait_for(lambda: self.run(["xdpyinfo"], check=False), 120, 0.5, "XWayland answering")

    def _start_xfce_panel(self):
        """xfce4-panel with only its notification area, a small panel at the bottom of the screen,
        the host of the clock's StatusNotifier item."""
        conf = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "xfce4-panel.xml"), "w") as f:
            f.write(XFCE_PANEL_XML)
        self.spawn(["xfce4-panel", "--disable-wm-check"])
        wait_for(lambda: self._bus_has("org.kde.StatusNotifierWatcher"), 60, 0.3, "the panel's notification area")

    def tray_point(self):
        """Where a click reaches the clock's tray icon."""
        if self.wm != "xfwm4":
            return TRAY_ICON
        panel = wait_for(lambda: self.run(["xdotool", "search", "--onlyvisible", "--class", "xfce4-panel"],
                                          check=False).split(), 30, 0.3, "the panel")
        x, y, w, h = max((self.geometry(p) for p in panel), key=lambda g: g[2] * g[3])
        return str(x + w // 2), str(y + h // 2)

    def poke_window_manager(self):
        """Changes a property of the root window, which the window manager watches. Openbox, just
        started on a busy machine, sometimes sleeps with requests already read and unhandled (a
        new window stays unmapped, its geometry unset) until its next event; this is one."""
        self._pokes += 1
        self.run(["xprop", "-root", "-f", "_HORAVOX_TEST_POKE", "32c", "-set", "_HORAVOX_TEST_POKE",
                  str(self._pokes)], check=False)

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _start_session_bus(self):
        """A private session bus, so the program meets only the services this test starts."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()  # it prints nothing after the address

    def _start_accessibility(self):
        """The AT-SPI bus on the private session bus, so this test can read the screen the way a
        screen reader does. The program finds the AT-SPI bus through the session bus."""
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        time.sleep(0.5)
        self.spawn(["/usr/libexec/at-spi2-registryd"])
        time.sleep(0.3)

    def accessible_texts(self, app_name="horavox"):
        """{accessible description: accessible name} of every object of the program, read over AT-SPI
        by a helper process that shares the test's session bus."""
        script = (
            "import gi, json, sys\n"
            "gi.require_version('Atspi', '2.0')\n"
            "from gi.repository import Atspi\n"
            "out = {}\n"
            "def walk(o, depth=0):\n"
            "    if o is None or depth > 12: return\n"
            "    try:\n"
            "        d = o.get_description() or ''\n"
            "        if d: out[d] = o.get_name() or ''\n"
            "        for i in range(o.get_child_count()): walk(o.get_child_at_index(i), depth + 1)\n"
            "    except Exception: pass\n"
            "desk = Atspi.get_desktop(0)\n"
            "for i in range(desk.get_child_count()):\n"
            "    app = desk.get_child_at_index(i)\n"
            "    if app and app.get_name() == sys.argv[1]: walk(app)\n"
            "print(json.dumps(out))\n")
        import json
        out = subprocess.run(["/usr/bin/python3", "-c", script, app_name], env=self.env, capture_output=True,
                             text=True, timeout=30)
        return json.loads(out.stdout or "{}")

    def accessible_do(self, *ops, app_name="horavox"):
        """Acts on the program's objects, found by accessible description, the way a screen reader
        does: ("set", description, text), ("press", description), ("text", description). Returns
        one result per operation."""
        script = (
            "import gi, json, sys\n"
            "gi.require_version('Atspi', '2.0')\n"
            "from gi.repository import Atspi\n"
            "found = {}\n"
            "def walk(o, depth=0):\n"
            "    if o is None or depth > 14: return\n"
            "    try:\n"
            "        d = o.get_description() or ''\n"
            "        if d and d not in found: found[d] = o\n"
            "        for i in range(o.get_child_count()): walk(o.get_child_at_index(i), depth + 1)\n"
            "    except Exception: pass\n"
            "desk = Atspi.get_desktop(0)\n"
            "for i in range(desk.get_child_count()):\n"
            "    app = desk.get_child_at_index(i)\n"
            "    if app and app.get_name() == sys.argv[2]: walk(app)\n"
            "out = []\n"
            "for op in json.loads(sys.argv[1]):\n"
            "    o = found[op[1]]\n"
            "    if op[0] == 'set': out.append(bool(Atspi.EditableText.set_text_contents(o, op[2])))\n"
            "    elif op[0] == 'press': out.append(bool(Atspi.Action.do_action(o, 0)))\n"
            "    elif op[0] == 'text': out.append(Atspi.Text.get_text(o, 0, Atspi.Text.get_character_count(o)))\n"
            "print(json.dumps(out))\n")
        import json
        r = subprocess.run(["/usr/bin/python3", "-c", script, json.dumps(ops), app_name], env=self.env,
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise AssertionError(f"AT-SPI: {r.stderr}")
        return json.loads(r.stdout)

    def spawn(self, argv, env=None, **kw):
        kw.setdefault("stderr", None if os.environ.get("E2E_VERBOSE") else subprocess.DEVNULL)
        p = subprocess.Popen(argv, env=env or self.env, stdout=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def run(self, argv, check=True, **kw):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, **kw)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    # -- the program -----------------------------------------------------------------------
    def program_dir(self, name="prog", ini=DEFAULT_INI):
        """A program folder with a hard link of the binary and, unless ini is None, a settings file."""
        d = os.path.join(self.tmp, name)
        os.makedirs(d, exist_ok=True)
        exe = os.path.join(d, "horavox")
        try:
            os.link(self.binary, exe)
        except OSError:
            shutil.copy2(self.binary, exe)
        if ini is not None:
            shutil.copyfile(ini, os.path.join(d, "install.ini"))
        return d

    def start_clock(self, prog_dir, prefix=(), env=None):
        e = dict(self.env)
        e.update(env or {})
        # Its stderr goes to a file, so a clock whose window never comes can tell why.
        log = open(os.path.join(self.tmp, f"clock-{len(self.procs)}.stderr"), "wb")
        try:
            p = self.spawn(list(prefix) + [os.path.join(prog_dir, "horavox")], env=e, stderr=log)
        finally:
            log.close()
        self.clocks.append((p, log.name))
        return p

    def clock_report(self):
        """What each clock started here says and does: its stderr, its windows, mapped or not,
        and the stack of every thread of those still running."""
        parts = ["desktop: " + ", ".join(
            f"{os.path.basename(str(q.args[0]))} {'runs' if q.poll() is None else f'ended with {q.returncode}'}"
            for q in self.procs)]
        try:
            with open(os.path.join(self.tmp, "openbox.stderr"), errors="replace") as f:
                parts.append("--- openbox stderr:\n" + f.read()[-3000:])
        except OSError:
            pass
        parts.append(self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST"], check=False))
        parts.append(self.run(["xwininfo", "-root", "-children"], check=False)[-3000:])
        if shutil.which("gdb"):
            for q in self.procs:
                if os.path.basename(str(q.args[0])) in ("openbox", "trayer") and q.poll() is None:
                    bt = subprocess.run(["gdb", "-batch", "-nx", "-p", str(q.pid), "-ex", "thread apply all bt 20"],
                                        capture_output=True, text=True, timeout=120)
                    parts.append(f"--- {q.args[0]}:\n" + "\n".join(
                        l for l in bt.stdout.splitlines() if l.startswith(("#", "Thread"))))
        for p, log in self.clocks:
            with open(log, errors="replace") as f:
                err = f.read()[-4000:]
            state = f"ended with {p.returncode}" if p.poll() is not None else "runs"
            parts.append(f"--- clock pid {p.pid} {state}; stderr:\n{err}")
            if p.poll() is None:
                wins = self.run(["xdotool", "search", "--pid", str(p.pid)], check=False).split()
                for w in wins[:12]:
                    info = self.run(["xwininfo", "-id", w, "-tree"], check=False)
                    parts.append(" ".join(l.strip() for l in info.splitlines()
                                          if any(k in l for k in ("xwininfo", "Parent", "Map State"))))
                    info = self.run(["xwininfo", "-id", w], check=False)
                    parts.append(" ".join(l.strip() for l in info.splitlines() if "Map State" in l))
                    parts.append(self.run(["xprop", "-id", w, "WM_STATE", "_NET_WM_STATE", "WM_HINTS",
                                           "_NET_WM_WINDOW_TYPE", "_MOTIF_WM_HINTS"], check=False))
                if shutil.which("gdb"):
                    bt = subprocess.run(["gdb", "-batch", "-nx", "-p", str(p.pid), "-ex", "thread apply all bt 30"],
                                        capture_output=True, text=True, timeout=120)
                    parts.append("\n".join(l for l in bt.stdout.splitlines() if l.startswith(("#", "Thread"))))
        return "\n".join(parts)

    # -- looking at the screen -------------------------------------------------------------
    def windows(self, name):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
        return [w for w in out.split() if w]

    def wait_window(self, name, timeout=120.0):
        start = time.monotonic()

        def shown():
            found = self.windows(name)
            if not found and time.monotonic() - start > 5:
                self.poke_window_manager()
            return (found or [None])[0]
        try:
            return wait_for(shown, timeout, 0.2, what=f"window {name!r}")
        except AssertionError as e:
            if self.clocks:
                sys.stderr.write(f"{e}\n{self.clock_report()}\n")
            raise

    def geometry(self, win):
        out = self.run(["xdotool", "getwindowgeometry", "--shell", win])
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def key(self, win, *keys):
        self.run(["xdotool", "windowactivate", "--sync", win], check=False)
        self.run(["xdotool", "key", "--clearmodifiers", *keys])

    def watch_unmaps(self, win):
        """Starts recording the window's structure events; the returned function stops it and
        tells how often the window was unmapped (hidden), however briefly."""
        p = subprocess.Popen(["xev", "-id", win, "-event", "structure"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        self.procs.append(p)
        time.sleep(0.5)  # xev selects the events once it runs

        def stop():
            p.terminate()
            return p.communicate(timeout=10)[0].count("UnmapNotify")
        return stop

    def screenshot(self, path=None):
        path = path or os.path.join(self.tmp, f"shot-{time.monotonic_ns()}.png")
        self.run(["import", "-window", "root", path])
        return path

    def pixels(self, png, x, y, w=1, h=1):
        """RGB tuples of a rectangle of a screenshot, row by row."""
        out = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        return [tuple(out[i:i + 3]) for i in range(0, len(out), 3)]

    def pixel(self, png, x, y):
        return self.pixels(png, x, y)[0]


def xwayland_display(compositor_pid):
    """The display of the XWayland that a compositor started, which it names on that server's
    command line only; None until it runs."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as st:
                parent = int(st.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{pid}/cmdline", "rb") as c:
                argv = c.read().split(b"\0")
        except (OSError, ValueError, IndexError):
            continue
        if parent == compositor_pid and os.path.basename(argv[0]) == b"Xwayland":
            return argv[1].decode()
    return None


def ini_keys(path):
    """{key: value} of a settings file; path is a program folder or the file itself."""
    if os.path.isdir(path):
        path = os.path.join(path, "install.ini")
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


def set_keys(prog, **values):
    """Rewrites keys of the program folder's "install.ini" in place; each key must be there once."""
    path = os.path.join(prog, "install.ini")
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    for k, v in values.items():
        text, n = re.subn(rf"(?m)^{k}=.*$", lambda _m, k=k, v=v: f"{k}={v}", text)
        assert n == 1, k
    with open(path, "wb") as f:
        f.write(text.encode("gbk"))


def open_settings(d):
    """Opens the settings window through the clock's menu (right press, first item "设置")."""
    for _ in range(3):
        d.run(["xdotool", "mousemove", "700", "60", "click", "3"])
        time.sleep(0.6)
        d.run(["xdotool", "mousemove", "740", "70", "click", "1"])
        try:
            return wait_for(lambda: (d.windows("^设置$") or [None])[0], 15.0, what="settings window")
        except AssertionError:
            pass
    raise AssertionError("设置 did not open the settings window")


def binary_from_argv():
    if len(sys.argv) < 2:
        sys.exit("usage: test.py PATH-TO-horavox")
    return sys.argv.pop(1)
