"""What a screen reader reads of the clock face: every element's text, found by its name."""
import time
import unittest

from desktop import Desktop, binary_from_argv, wait_for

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


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
