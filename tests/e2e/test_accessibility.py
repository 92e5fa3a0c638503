"""What a screen reader reads: every element's text on the clock face, found by its name, and the
settings window's controls, each named for what it does, the focus where a keyboard user starts."""
import json
import subprocess
import time
import unittest

from desktop import Desktop, binary_from_argv, open_settings, wait_for

# For the settings window: {description (object name): [name, role, focused]}.
SETTINGS_TREE = """
import gi, json, sys
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
out = {}
def walk(o, depth=0):
    if o is None or depth > 14: return
    try:
        d = o.get_description() or ''
        if d:
            out[d] = [o.get_name() or '', o.get_role_name(), o.get_state_set().contains(Atspi.StateType.FOCUSED)]
        for i in range(o.get_child_count()): walk(o.get_child_at_index(i), depth + 1)
    except Exception: pass
desk = Atspi.get_desktop(0)
for i in range(desk.get_child_count()):
    app = desk.get_child_at_index(i)
    if app and app.get_name() == 'horavox':
        for j in range(app.get_child_count()):
            win = app.get_child_at_index(j)
            if win and win.get_description() == 'SettingsWindow': walk(win)
print(json.dumps(out))
"""
CONTROL_ROLES = {"push button", "text", "entry", "slider", "combo box", "check box", "radio button", "toggle button",
                 "spin button"}

BINARY = None


class AccessibilityTest(unittest.TestCase):
    def test_clock_face_texts_are_readable(self):
        with Desktop(BINARY, accessibility=True) as d:
            d.start_clock(d.program_dir())
            d.wait_window("^语音报时$")
            texts = wait_for(lambda: (lambda t: t if "时间标签" in t else None)(d.accessible_texts()), 60,
                             step=0.5, what="the clock over AT-SPI")
            self.assertRegex(texts["时间标签"], r"^\d\d:\d\d:\d\d$")
            self.assertRegex(texts["日期标签"], r"^\d{4}-\d{1,2}-\d{1,2}$")
            self.assertRegex(texts["星期标签"], r"^星期[日一二三四五六]$")
            self.assertRegex(texts["农历标签"], r"^..年\(.\)")
            self.assertEqual(texts["备忘录标签"], "写入信息!!!")
            # The name follows the text as the seconds go by.
            first = texts["时间标签"]
            time.sleep(1.5)
            self.assertNotEqual(d.accessible_texts()["时间标签"], first)


    def test_settings_window_speaks_for_each_control(self):
        with Desktop(BINARY, accessibility=True) as d:
            d.start_clock(d.program_dir())
            d.wait_window("^语音报时$")
            win = open_settings(d)

            def tree():
                out = subprocess.run(["/usr/bin/python3", "-c", SETTINGS_TREE], env=d.env, capture_output=True,
                                     text=True, timeout=60)
                t = json.loads(out.stdout or "{}")
                return t if t.get("时间字号编辑框", [0, 0, False])[2] else None
            # The first control of the page has the focus when the window opens.
            t = wait_for(tree, 20, 0.5, "the settings window over AT-SPI, focus on the time's font size")
            names = {desc: name for desc, (name, _, _) in t.items()}
            expected = {
                "时间字号编辑框": "时间字号", "日期字号编辑框": "日期字号", "星期字号编辑框": "星期字号",
                "农历字号编辑框": "农历字号", "天气字号编辑框": "天气字号", "备忘录字号编辑框": "备忘录字号",
                "按钮3": "时间颜色：默认", "按钮4": "日期颜色：默认", "按钮5": "星期颜色：默认", "按钮15": "农历颜色：默认",
                "按钮13": "背景颜色：默认", "按钮14": "天气颜色：默认", "按钮2": "备忘录色：默认",
                "窗口大小默认": "窗口大小：默认", "窗口移动默认": "窗口位置：默认", "配件默认": "全部配件位置：默认",
                "输入城市编辑框": "天气城市", "编辑框1": "窗口宽度", "编辑框_备忘录": "备忘录", "闹钟时间编辑框": "闹钟时间",
            }
            for desc, name in expected.items():
                self.assertEqual(names.get(desc), name, desc)
            self.assertEqual(names["颜色选择器1"], "时间颜色 #80e000")  # 57472 is 0x00E080, red in the low byte
            self.assertEqual(names["颜色选择器4"], "背景颜色 #000000")
            # Every control has a name, and no two controls of a kind share one.
            controls = {desc: (name, role) for desc, (name, role, _) in t.items() if role in CONTROL_ROLES}
            self.assertGreater(len(controls), 50)
            for desc, (name, role) in controls.items():
                self.assertTrue(name.strip(), f"{desc} ({role}) has no name")
            pairs = sorted(controls.values())
            self.assertEqual(len(pairs), len(set(pairs)), [p for p in pairs if pairs.count(p) > 1])

            # Escape closes the window.
            d.key(win, "Escape")
            wait_for(lambda: d.windows("^设置$") == [], what="settings window closed by Escape")

    def test_colour_sample_follows_the_pointer_and_the_screen(self):
        with Desktop(BINARY, accessibility=True) as d:
            d.start_clock(d.program_dir())
            d.wait_window("^语音报时$")
            open_settings(d)

            def sample():
                out = subprocess.run(["/usr/bin/python3", "-c", SETTINGS_TREE], env=d.env, capture_output=True,
                                     text=True, timeout=60)
                return json.loads(out.stdout or "{}").get("图片框1", [""])[0]

            def shows(colour):
                return wait_for(lambda: sample().endswith(colour) or None, 20, 0.3, f"the sample showing {colour}")

            def patch(colour, geometry):
                d.spawn(["xmessage", "-geometry", geometry, "-bg", colour, "-fg", colour, "-title", colour, colour])
                wait_for(lambda: d.windows(f"^{colour}$"), what=f"the {colour} window")

            def move_to(x, y):
                d.run(["xdotool", "mousemove", str(x), str(y)])

            patch("red", "300x160+20+580")
            move_to(170, 660)
            shows("#ff0000")
            # The pointer stands still while the screen under it changes.
            patch("blue", "300x160+20+580")
            shows("#0000ff")
            patch("green", "300x160+400+580")
            move_to(550, 660)
            shows("#00ff00")


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
