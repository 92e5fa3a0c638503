"""Where the settings live: an installed copy in a read-only prefix keeps them under the user's
configuration folder, a copy beside an existing install.ini uses that file; the options."""
import filecmp
import os
import re
import subprocess
import sys
import time
import unittest

from desktop import DEFAULT_INI, Desktop, ini_keys, set_keys, wait_for
from normaluser import NormalUser

BINARY = None
BUILD = None
BOX = "^信息：$"
CLOCK = "^语音报时$"
TRAY_ICON = ("1268", "12")


def exited(proc, timeout=15.0):
    wait_for(lambda: proc.poll() is not None, timeout, what="program to end")
    return proc.returncode


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.user = NormalUser()
        self.addCleanup(self.user.cleanup)

    def install_read_only(self):
        prefix = os.path.join(self.user.base, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        for d, dirs, files in os.walk(prefix):
            for n in files:
                os.chmod(os.path.join(d, n), 0o555 if n == "horavox" else 0o444)
            os.chmod(d, 0o555)
        return os.path.join(prefix, "bin", "horavox")

    def start(self, d, exe, **kw):
        return d.spawn([exe], env=self.user.env(d.env), **self.user.popen_args(), **kw)

    @staticmethod
    def icon_sizes(d, win):
        """The sizes of the window's icon; Qt's own stand-in is 48 x 48 alone."""
        return re.findall(r"Icon \((\d+ x \d+)\)", d.run(["xprop", "-id", win, "_NET_WM_ICON"], check=False))

    def test_installed_copy_asks_writes_under_config_and_keeps_a_toggle(self):
        exe = self.install_read_only()
        ini = os.path.join(self.user.config, "horavox", "install.ini")
        with Desktop(BINARY) as d:
            # The help names the file before it exists; no display is needed for it.
            env = self.user.env(d.env)
            env.pop("DISPLAY")
            out = subprocess.run([exe, "--help"], env=env, capture_output=True, text=True, timeout=30,
                                 **self.user.popen_args())
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn("Settings file: " + ini, out.stdout)

            first = self.start(d, exe)
            box = d.wait_window(BOX)
            # The question comes before the clock; it carries the icon all the same.
            self.assertIn("128 x 128", self.icon_sizes(d, box))
            d.key(box, "y")  # "是": create the file
            time.sleep(0.5)
            d.key(d.wait_window(BOX), "Return")  # "创建成功" acknowledged
            self.assertEqual(exited(first), 0)
            self.assertTrue(filecmp.cmp(ini, DEFAULT_INI, shallow=False))
            self.assertEqual(os.stat(ini).st_uid, self.user.uid)
            self.assertFalse(os.path.exists(os.path.join(os.path.dirname(exe), "install.ini")))
            self.assertEqual(ini_keys(ini)["开启置顶"], "开")

            clock = self.start(d, exe)
            win = d.wait_window(CLOCK)
            # The icon the windows carry, drawn or from the theme; it follows the window's map.
            wait_for(lambda: "128 x 128" in self.icon_sizes(d, win), what="the clock window's icon")
            wait_for(lambda: self.on_top(d, win), what="the clock on top, as the defaults say")
            # Tray menu: 设置, 隐藏, 置顶显示.
            time.sleep(1.0)
            d.run(["xdotool", "mousemove", *TRAY_ICON, "click", "3"])
            time.sleep(0.7)
            d.run(["xdotool", "key", "Down", "Down", "Down", "Return"])
            wait_for(lambda: ini_keys(ini)["开启置顶"] == "关", what="always-on-top off stored")
            wait_for(lambda: not self.on_top(d, win), what="the clock no longer on top")
            clock.terminate()
            exited(clock)

            again = self.start(d, exe)
            win = d.wait_window(CLOCK)
            wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="clock at its place")
            time.sleep(1.5)  # the stored modes are applied right after the window shows
            self.assertFalse(self.on_top(d, win))
            self.assertEqual(ini_keys(ini)["开启置顶"], "关")
            self.assertIsNone(again.poll())

    @staticmethod
    def on_top(d, win):
        return "_NET_WM_STATE_ABOVE" in d.run(["xprop", "-id", win, "_NET_WM_STATE"], check=False)

    def test_copy_beside_an_install_ini_uses_that_file(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            set_keys(prog, 窗口位置x="300", 窗口位置y="200")
            for path in (d.tmp, prog):
                os.chmod(path, 0o755)
            os.chown(os.path.join(prog, "install.ini"), self.user.uid, self.user.gid)
            exe = os.path.join(prog, "horavox")
            out = subprocess.run([exe, "--help"], env=self.user.env(d.env), capture_output=True, text=True,
                                 timeout=30, **self.user.popen_args())
            self.assertIn("Settings file: " + os.path.join(prog, "install.ini"), out.stdout)
            clock = self.start(d, exe)
            win = d.wait_window(CLOCK)
            wait_for(lambda: d.geometry(win)[:2] == (300, 200), what="window at the file's place")
            self.assertIsNone(clock.poll())
            self.assertFalse(os.path.exists(os.path.join(self.user.config, "horavox")))

    def test_folder_others_can_write_is_not_used(self):
        """Another user plants install.ini in a shared program folder as a link to one of the
        owner's files: the clock leaves that file alone and keeps its settings under ~/.config."""
        with Desktop(BINARY) as d:
            prog = d.program_dir(ini=None)
            os.chmod(d.tmp, 0o755)
            os.chmod(prog, 0o777)
            notes = os.path.join(self.user.home, "notes.txt")
            with open(notes, "wb") as f:
                f.write(b"the owner's own notes\n")
            os.chown(notes, self.user.uid, self.user.gid)
            os.symlink(notes, os.path.join(prog, "install.ini"))
            exe = os.path.join(prog, "horavox")
            ini = os.path.join(self.user.config, "horavox", "install.ini")
            out = subprocess.run([exe, "--help"], env=self.user.env(d.env), capture_output=True, text=True,
                                 timeout=30, **self.user.popen_args())
            self.assertIn("Settings file: " + ini, out.stdout)
            log = os.path.join(d.tmp, "shared.stderr")
            with open(log, "wb") as err:
                clock = self.start(d, exe, stderr=err)
            d.key(d.wait_window(BOX), "n")  # no file under ~/.config yet: the first-start question
            time.sleep(1.0)
            self.assertIsNone(clock.poll())
            with open(notes, "rb") as f:
                self.assertEqual(f.read(), b"the owner's own notes\n")
            with open(log, errors="replace") as f:
                said = [line for line in f if "install.ini is kept in" in line]
            self.assertEqual(len(said), 1, said)
            self.assertIn("horavox.config", said[0])
            self.assertIn(prog, said[0])
            self.assertIn("other users can write", said[0])
            self.assertIn(os.path.dirname(ini) + "/", said[0])
            clock.terminate()
            exited(clock)

    def test_options_print_and_exit_without_display_or_lock(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            exe = os.path.join(prog, "horavox")
            clock = d.start_clock(prog)
            d.wait_window(CLOCK)  # holds the lock
            env = dict(d.env)
            env.pop("DISPLAY")
            version = subprocess.run([exe, "--version"], env=env, capture_output=True, text=True, timeout=30)
            self.assertEqual((version.returncode, version.stdout), (0, "horavox " + VERSION + "\n"))
            bad = subprocess.run([exe, "--frobnicate"], env=env, capture_output=True, text=True, timeout=30)
            self.assertEqual(bad.returncode, 2)
            self.assertEqual(bad.stderr.splitlines()[0], "horavox: unknown option '--frobnicate'")
            self.assertIn("Usage: horavox", bad.stderr)
            self.assertEqual(d.windows(BOX), [])  # no "不能重复运行" box: the lock was never tried
            self.assertIsNone(clock.poll())


if __name__ == "__main__":
    BINARY, BUILD, VERSION = sys.argv[1], sys.argv[2], sys.argv[3]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
