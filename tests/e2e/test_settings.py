"""The settings window on the real binary: opened from the menu, its six pages, the colour pick
and start with the system. Set HV_E2E_SHOTS to a folder to keep the screenshots of the pages."""
import os
import re
import time
import unittest

from desktop import Desktop, binary_from_argv, open_settings, wait_for

BINARY = None
PAGES = ["界面", "窗口", "配件", "定时", "关于", "备忘录"]


def stored(prog, key):
    with open(os.path.join(prog, "install.ini"), encoding="gb18030", newline="") as f:
        for line in f.read().split("\r\n"):
            if line.startswith(key + "="):
                return line.split("=", 1)[1]
    return None


class SettingsTest(unittest.TestCase):
    def client_origin(self, d, win):
        out = d.run(["xwininfo", "-id", win])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        return x, y

    def click(self, d, win, x, y):
        d.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"])
        time.sleep(0.4)

    def assert_sample_follows(self, d, ox, oy):
        sample = (ox + 195 + 26, oy + 185 + 10)  # 图片框1, 52 x 20 at (4, 159) in 分组框7 (191, 26)

        def shows(colour):
            return wait_for(lambda: d.pixel(d.screenshot(), *sample) == colour or None, 20, 0.3,
                            f"图片框1 showing #{bytes(colour).hex()}")

        swatch = (ox + 191 + 56 + 25, oy + 26 + 13 + 9)  # 颜色选择器1, the time colour
        d.run(["xdotool", "mousemove", str(swatch[0]), str(swatch[1])])
        shows((0x80, 0xE0, 0x00))
        desktop = (640, 760)
        d.run(["xdotool", "mousemove", *map(str, desktop)])
        grey = d.pixel(d.screenshot(), *desktop)
        self.assertNotEqual(grey, (0x80, 0xE0, 0x00))
        shows(grey)

    def test_settings_window(self):
        with Desktop(BINARY) as d:
            prog = d.program_dir(name="程序 目录")  # a blank and Chinese exercise the entry's quoting
            d.spawn(["display", "-title", "swatch", "-geometry", "+1000+600", "-size", "160x120", "xc:#3366cc"])
            d.start_clock(prog)
            d.wait_window("^语音报时$")
            time.sleep(1.0)
            win = open_settings(d)
            time.sleep(0.5)
            ox, oy = self.client_origin(d, win)
            shots = os.environ.get("HV_E2E_SHOTS")

            for i, name in enumerate(PAGES):
                self.click(d, win, 32 + 55 * i, 12)
                shot = d.screenshot()
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    d.run(["convert", shot, "-crop", f"400x318+{ox}+{oy}", "+repage",
                           os.path.join(shots, f"page{i}-{name}.png")])

            self.click(d, win, 32, 12)
            # The sample follows a pointer that a program moves (test tools, remote desktops,
            # mouse keys): onto the green swatch of the time row, then onto the bare desktop.
            self.assert_sample_follows(d, ox, oy)

            # Ctrl+Enter over the blue swatch picks its colour into the time row (单选框1).
            d.run(["xdotool", "mousemove", "1080", "660"])
            time.sleep(0.4)
            d.run(["xdotool", "key", "ctrl+Return"])
            time.sleep(0.4)
            shot = d.screenshot()
            # The swatch of 颜色选择器1: group (191, 26) + picker (56, 13), a few pixels in.
            self.assertEqual(d.pixel(shot, ox + 191 + 56 + 10, oy + 26 + 13 + 9), (0x33, 0x66, 0xCC))
            self.assertEqual(stored(prog, "时间颜色"), "57472", "a pick stores nothing")

            # Start with the system: the entry runs this very binary, quoted.
            entry = os.path.join(d.env["XDG_CONFIG_HOME"], "autostart", "Zelkor.desktop")
            self.click(d, win, 194 + 8, 261 + 8)
            wait_for(lambda: os.path.exists(entry), what="autostart entry")
            with open(entry, encoding="utf-8") as f:
                lines = f.read().split("\n")
            self.assertIn('Exec="%s"' % os.path.join(prog, "horavox"), lines)
            self.assertEqual(stored(prog, "开机启动"), "开")
            self.click(d, win, 194 + 8, 261 + 8)
            wait_for(lambda: not os.path.exists(entry), what="autostart entry removed")
            self.assertEqual(stored(prog, "开机启动"), "关")

            # 设置 while the window is open: still one window.
            open_settings(d)
            time.sleep(0.5)
            self.assertEqual(len(d.windows("^设置$")), 1)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
