"""Start-up of the real binary: first start, the saved window, a second copy, running without a file."""
import filecmp
import os
import re
import subprocess
import sys
import stat
import time
import unittest

from desktop import DEFAULT_INI, Desktop, binary_from_argv, ini_keys, set_keys, wait_for

BINARY = None
BOX = "^信息：$"


def exited(proc, timeout=10.0):
    wait_for(lambda: proc.poll() is not None, timeout, what="program to end")
    return proc.returncode


class StartupTest(unittest.TestCase):
    def test_first_start_yes_writes_defaults_then_next_start_shows_clock(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir(ini=None)
            first = d.start_clock(prog)
            d.key(d.wait_window(BOX), "y")  # "是": create the file
            time.sleep(0.5)
            d.key(d.wait_window(BOX), "Return")  # "创建成功" acknowledged
            self.assertEqual(exited(first), 0)
            self.assertTrue(filecmp.cmp(os.path.join(prog, "install.ini"), DEFAULT_INI, shallow=False))

            clock = d.start_clock(prog)
            win = d.wait_window("^语音报时$")
            wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="window at its stored place")
            time.sleep(1.0)
            shot = d.screenshot()
            # Black background at alpha 150 over the grey desktop: visibly darker than the desktop.
            bg = d.pixel(shot, 515, 60)
            desk = d.pixel(shot, 300, 400)
            self.assertLess(max(bg), desk[0] * 0.6, (bg, desk))
            self.assertGreater(max(bg), 10, "alpha 150 must let the desktop show through")
            # The time is drawn in its green (0xE080 → RGB 128, 224, 0 before blending).
            row = d.pixels(shot, 590, 30, 200, 40)
            self.assertTrue(any(g > r + 40 and g > b + 40 for r, g, b in row), "no green time digits")
            self.assertIsNone(clock.poll())

    def test_time_and_date_are_drawn_in_their_faces(self):
        """The time ("微软雅黑") and the date ("宋体") show their glyphs on a desktop without a compositor."""
        with Desktop(BINARY, compositor=False) as d:
            prog = d.program_dir()
            d.start_clock(prog)
            win = d.wait_window("^语音报时$")
            wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="window at its stored place")

            def drawn():
                shot = d.screenshot()
                time_px = d.pixels(shot, 590, 30, 200, 40)  # "微软雅黑"
                date_px = d.pixels(shot, 515, 92, 100, 14)  # "宋体"
                return (any(g > r + 40 and g > b + 40 for r, g, b in time_px)
                        and sum(1 for p in date_px if max(p) > 100) > 20)
            wait_for(drawn, what="time and date drawn")

    def test_stored_place_off_the_screen_shows_the_clock_whole(self):
        """A place no screen shows (a monitor gone, a hand-edited value) leaves the clock whole on
        the nearest screen, says so once, and install.ini keeps the place."""
        with Desktop(BINARY, size="1024x768") as d:
            for n, (x, y, shown) in enumerate([(1500, 40, (624, 40)), (-3000, -3000, (0, 0))]):
                prog = d.program_dir(f"prog{n}")
                set_keys(prog, 窗口位置x=str(x), 窗口位置y=str(y))
                ini = os.path.join(prog, "install.ini")
                with open(ini, "rb") as f:
                    before = f.read()
                clock = d.start_clock(prog)
                win = d.wait_window("^语音报时$")
                try:
                    wait_for(lambda: d.geometry(win) == (*shown, 400, 110), 20.0, what=f"clock whole at {shown}")
                finally:
                    print(f"stored {x},{y}: shown at {d.geometry(win)}", file=sys.stderr)
                time.sleep(1.0)  # the window manager has had its say
                self.assertEqual(d.geometry(win), (*shown, 400, 110))
                clock.terminate()
                exited(clock)
                with open(ini, "rb") as f:
                    self.assertEqual(f.read(), before)
                with open(d.clocks[-1][1], errors="replace") as f:
                    said = [line for line in f if "off every screen" in line]
                self.assertEqual(len(said), 1, said)
                self.assertIn(f"窗口位置 {x},{y} ", said[0])
                self.assertIn(f"shown at {shown[0]},{shown[1]}", said[0])

    def test_values_that_hide_the_clock_are_named_once(self):
        """An alpha that reads 0 and a font size that reads 0 are used as they read, and stderr
        says once which key holds what and what that does to the clock."""
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            set_keys(prog, 窗口透明度="abc", 时间字号="0", 星期字号="-2")
            clock = d.start_clock(prog)
            d.wait_window("^语音报时$")
            time.sleep(3.0)  # a few ticks: nothing is said again
            self.assertIsNone(clock.poll())
            with open(d.clocks[-1][1], errors="replace") as f:
                err = f.read()
            said = [line for line in err.splitlines() if " holds " in line]
            self.assertEqual(said, [
                "horavox.config: " + line for line in [
                    '窗口透明度 holds "abc", read as 0: the window is fully transparent, unseen, yet it still takes '
                    'clicks',
                    '时间字号 holds "0", read as 0: its text is drawn at 1 point, too small to read',
                    '星期字号 holds "-2", read as -2: its text is drawn at 1 point, too small to read',
                ]], err)

    def test_second_copy_is_refused_and_first_keeps_running(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            first = d.start_clock(prog)
            win = d.wait_window("^语音报时$")
            second = d.start_clock(prog)
            d.key(d.wait_window(BOX), "Return")
            self.assertEqual(exited(second), 0)
            time.sleep(0.5)
            self.assertIsNone(first.poll())
            self.assertEqual(d.windows("^语音报时$"), [win])
            self.assertEqual(d.windows(BOX), [])

    def test_second_start_brings_the_clock_back_on_a_desktop_without_tray(self):
        """Without a notification area, hiding or click-through could not be undone; starting the
        clock again brings the running one back, catching clicks, and stores that."""
        with Desktop(BINARY, tray=False) as d:
            prog = d.program_dir()
            set_keys(prog, 穿透鼠标="开", 背景透明="关")
            first = d.start_clock(prog)
            win = d.wait_window("^语音报时$")
            wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="window at its stored place")
            # Click-through on and no tray: starting it again is the only way back.
            second = d.start_clock(prog)
            d.key(d.wait_window(BOX), "Return")
            self.assertEqual(exited(second), 0)
            wait_for(lambda: ini_keys(prog)["穿透鼠标"] == "关", what="click-through off and stored")
            # A search that runs while the message box goes away can come back empty: ask again.
            wait_for(lambda: d.windows("^语音报时$") == [win], what="the same clock window shown")
            # Clicks are caught again: a right press on the clock opens its menu, whose item
            # "隐藏" (after "设置") hides it; a third start shows it again.
            d.run(["xdotool", "mousemove", "905", "100", "click", "3"])
            time.sleep(0.7)
            d.run(["xdotool", "key", "Down", "Down", "Return"])
            wait_for(lambda: d.windows("^语音报时$") == [], what="window hidden from its menu")
            third = d.start_clock(prog)
            d.key(d.wait_window(BOX), "Return")
            self.assertEqual(exited(third), 0)
            wait_for(lambda: d.windows("^语音报时$") == [win], what="window shown again")
            self.assertIsNone(first.poll())

    def test_wayland_session_runs_through_xwayland(self):
        """In a Wayland session the clock asks for X11 (here the test's X server stands in for
        XWayland), so its stored place holds, and says so once."""
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            env = dict(d.env, WAYLAND_DISPLAY="wayland-horavox-test", XDG_SESSION_TYPE="wayland")
            env.pop("QT_QPA_PLATFORM")
            with open(os.path.join(d.tmp, "stderr.txt"), "w+") as log:
                clock = subprocess.Popen([os.path.join(prog, "horavox")], env=env, stdout=subprocess.DEVNULL,
                                         stderr=log)
                d.procs.append(clock)
                win = d.wait_window("^语音报时$")
                wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="window at its stored place")
                time.sleep(1.5)
                log.seek(0)
                said = [line for line in log.read().splitlines() if "XWayland" in line]
            self.assertEqual(len(said), 1, said)

    def test_two_starts_with_a_read_only_runtime_folder_give_one_clock(self):
        # Permission bits do not stop root: the copies run as an ordinary user when the test is root.
        nobody = 65534
        with Desktop(BINARY) as d:
            os.chmod(d.tmp, 0o755)
            prog = d.program_dir()
            runtime = os.path.join(d.tmp, "runtime-ro")
            shared_tmp = os.path.join(d.tmp, "tmp")  # stands for /tmp: anyone may make a folder in it
            os.makedirs(runtime)
            os.makedirs(shared_tmp)
            os.chmod(shared_tmp, 0o1777)
            env = {"XDG_RUNTIME_DIR": runtime, "TMPDIR": shared_tmp}
            prefix = []
            if os.geteuid() == 0:
                prefix = ["setpriv", f"--reuid={nobody}", f"--regid={nobody}", "--clear-groups"]
                os.chmod(runtime, 0o755)
                for path in (prog, os.path.join(prog, "install.ini"), d.env["HOME"]):
                    os.chown(path, nobody, nobody)
                uid = nobody
            else:
                os.chmod(runtime, 0o555)
                uid = os.getuid()
            copies = [d.start_clock(prog, prefix=prefix, env=env) for _ in range(2)]
            win = d.wait_window("^语音报时$")
            d.key(d.wait_window(BOX), "Return")  # "程序已经运行" for the copy that came second
            wait_for(lambda: sum(c.poll() is not None for c in copies) == 1, 30, what="the second copy to end")
            self.assertEqual([c.returncode for c in copies if c.poll() is not None], [0])
            time.sleep(1.0)
            self.assertEqual(d.windows("^语音报时$"), [win])
            self.assertEqual(os.listdir(runtime), [])
            fallback = os.path.join(shared_tmp, f"horavox-{uid}")
            st = os.lstat(fallback)
            self.assertEqual((stat.S_ISDIR(st.st_mode), st.st_uid, stat.S_IMODE(st.st_mode)), (True, uid, 0o700))
            self.assertTrue(os.path.exists(os.path.join(fallback, "yrdelt")))

    def test_no_folder_for_the_lock_still_gives_one_clock(self):
        """The runtime folder, $TMPDIR/horavox-<uid> and ~/.cache/horavox all refuse the lock: the
        first copy runs, the second is refused, and each says which folders refused and why."""
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            runtime = os.path.join(d.tmp, "runtime-blocked")
            shared_tmp = os.path.join(d.tmp, "tmp")
            os.makedirs(os.path.join(runtime, "yrdelt"))  # a folder where the lock file goes
            os.makedirs(shared_tmp)
            blocked = [os.path.join(shared_tmp, f"horavox-{os.getuid()}"),
                       os.path.join(d.env["HOME"], ".cache", "horavox")]
            for path in blocked:  # files where private folders go
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "w").close()
            env = {"XDG_RUNTIME_DIR": runtime, "TMPDIR": shared_tmp}
            env.pop("XDG_CACHE_HOME", None)
            first = d.start_clock(prog, env=env)
            win = d.wait_window("^语音报时$")
            second = d.start_clock(prog, env=env)
            d.key(d.wait_window(BOX), "Return")  # "不能重复运行本程序!"
            self.assertEqual(exited(second), 0)
            time.sleep(0.5)
            self.assertIsNone(first.poll())
            self.assertEqual(d.windows("^语音报时$"), [win])
            # The system's own reason for the first (its wording follows the locale).
            folders = (re.escape(f"{runtime}/yrdelt (") + r"[^)]+" +
                       re.escape(f"), {blocked[0]} (not a folder), {blocked[1]} (not a folder)"))
            logs = []
            for _, log in d.clocks:
                with open(log, errors="replace") as f:
                    logs.append(f.read())
            self.assertRegex(logs[0], r"no folder can hold the single-instance lock, so the socket @\S+ holds it: "
                             + folders)
            self.assertRegex(logs[1], r"another copy runs, holding the socket @\S+ as no folder can hold the "
                             r"single-instance lock: " + folders)

    def test_hand_edited_garbage_starts_and_stays_small(self):
        with open(DEFAULT_INI, "rb") as f:
            text = f.read().decode("gbk")
        bad = {"窗口宽度": "99999999", "窗口高度": "99999999", "时间字号": "99999", "窗口透明度": "-5",
               "时间颜色": "-1", "窗口位置x": "-99999999", "日期字号": "abc", "窗口形状": "7",
               "备忘录": "长" * 20000}
        for k, v in bad.items():
            text = re.sub(rf"(?m)^{k}=.*$", f"{k}={v}", text)
        with Desktop(BINARY) as d:
            prog = d.program_dir()
            with open(os.path.join(prog, "install.ini"), "wb") as f:
                f.write(text.encode("gbk") + b"\xff\xfe\x81\r\rjunk\n")
            clock = d.start_clock(prog)
            d.wait_window("^语音报时$")
            time.sleep(2)
            self.assertIsNone(clock.poll())
            with open(f"/proc/{clock.pid}/status") as f:
                rss_kib = int(next(line for line in f if line.startswith("VmRSS")).split()[1])
            self.assertLess(rss_kib, 200 * 1024)

    def test_utf8_file_is_read_and_written_as_utf8(self):
        """A file a Linux editor saved: its keys take effect, and the key start-up writes back
        goes in as UTF-8, inside its section; the mark stays where there was one."""
        with open(DEFAULT_INI, "rb") as f:
            text = f.read().decode("gbk")
        text = re.sub(r"(?m)^窗口位置x=.*$", "窗口位置x=300", text)
        text = re.sub(r"(?m)^窗口位置y=.*$", "窗口位置y=200", text)
        without = re.sub(r"(?m)^开启置顶=.*\r\n", "", text)
        memo = "备忘录=写入信息!!!\r\n"
        self.assertIn(memo, without)
        expected = without.replace(memo, memo + "开启置顶=开\r\n")
        for bom in (b"", b"\xef\xbb\xbf"):
            with self.subTest(bom=bool(bom)), Desktop(BINARY) as d:
                prog = d.program_dir()
                path = os.path.join(prog, "install.ini")
                with open(path, "wb") as f:
                    f.write(bom + without.encode("utf-8"))
                clock = d.start_clock(prog)
                win = d.wait_window("^语音报时$")
                wait_for(lambda: d.geometry(win) == (300, 200, 400, 110), what="window at the file's place")

                def stored():
                    with open(path, "rb") as f:
                        return f.read()
                wait_for(lambda: stored() != bom + without.encode("utf-8"), what="the missing key written back")
                time.sleep(1.0)
                self.assertEqual(stored(), bom + expected.encode("utf-8"))
                self.assertIsNone(clock.poll())

    def test_no_keeps_running_invisibly_until_exit_from_tray(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir(ini=None)
            clock = d.start_clock(prog)
            d.key(d.wait_window(BOX), "n")
            time.sleep(1.0)
            self.assertIsNone(clock.poll())
            self.assertFalse(os.path.exists(os.path.join(prog, "install.ini")))
            self.assertEqual(d.windows("^语音报时$"), [])
            # The tray icon sits at the right end of the tray; its menu ends with "退出".
            d.run(["xdotool", "mousemove", "1268", "12", "click", "3"])
            time.sleep(0.7)
            d.run(["xdotool", "key", "Up", "Return"])
            self.assertEqual(exited(clock), 0)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
