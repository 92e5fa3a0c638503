"""The weather line of the real program against a loopback stand-in of the weather service: what
the service receives, what the weather element reads, and a clock that keeps ticking while the
service never answers.

Set E2E_SHOT_DIR to keep a screenshot of the clock with its weather line for a look."""
import datetime
import json
import os
import re
import shutil
import subprocess
import time
import unittest

from desktop import ROOT, Desktop, binary_from_argv, open_settings, wait_for
from desktop import set_keys

BINARY = None
CLOCK = "^语音报时$"
SERVER = os.path.join(ROOT, "tests", "weather", "weatherserver.py")
# The stand-in's page: 多云, 25, 3级 now; codes 01 and 03; 20-28 today, 21-27 tomorrow.
EXPECTED = r"广州 现在:多云\25℃\3级风 今日:多云\20℃-28℃ 明日:阵雨\21℃-27℃"
# Another station's page (--other-delay): 晴, 31, 1级 now.
SHENZHEN = r"深圳 现在:晴\31℃\1级风 今日:多云\20℃-28℃ 明日:阵雨\21℃-27℃"
FAILED = r"广州 现在:\℃\风 今日:\℃-℃ 明日:\℃-℃"
USER_AGENT = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"


class WeatherServer:
    """The stand-in service on 127.0.0.1; stops the one process it started."""

    def __init__(self, tmp, mode, *options):
        self.log = os.path.join(tmp, f"weather-{mode}.log")
        self.mode = mode
        self.options = list(options)

    def __enter__(self):
        self.proc = subprocess.Popen(["/usr/bin/python3", SERVER, "--mode", self.mode, "--log", self.log,
                                      *self.options], stdout=subprocess.PIPE, text=True)
        self.port = int(self.proc.stdout.readline())
        self.address = f"http://127.0.0.1:{self.port}"
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


def add_service_key(prog, address):
    """The service address is an optional key, absent from the default file: add its line."""
    path = os.path.join(prog, "install.ini")
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    assert "天气服务地址=" not in text
    text = text.replace("[设置]\r\n", f"[设置]\r\n天气服务地址={address}\r\n", 1)
    with open(path, "wb") as f:
        f.write(text.encode("gbk"))


def seconds_of(hms):
    h, m, s = (int(x) for x in hms.split(":"))
    return h * 3600 + m * 60 + s


class WeatherTest(unittest.TestCase):
    def clock(self, d, server):
        prog = d.program_dir()
        set_keys(prog, 显示天气="开", 城市="广州", 开启置顶="关", 穿透鼠标="关", 背景透明="关")
        add_service_key(prog, server.address)
        d.start_clock(prog)
        d.wait_window(CLOCK)
        return prog

    @staticmethod
    def shows_now(hms):
        if not hms or not re.fullmatch(r"\d\d:\d\d:\d\d", hms):
            return False
        now = datetime.datetime.now()
        return (now.hour * 3600 + now.minute * 60 + now.second - seconds_of(hms)) % 86400 <= 1

    def weather_text(self, d, expected, timeout):
        return wait_for(lambda: d.accessible_texts().get("天气标签") == expected, timeout, step=0.5,
                        what=f"weather line {expected!r}")

    def test_answering_service_fills_the_weather_line(self):
        with Desktop(BINARY, accessibility=True) as d, WeatherServer(d.tmp, "answer") as server:
            # The stamp counts from 08:00 of 1970-01-01 in local time, to the millisecond.
            before = (datetime.datetime.now() - datetime.datetime(1970, 1, 1, 8)).total_seconds() * 1000
            self.clock(d, server)
            self.weather_text(d, EXPECTED, 60)
            after = (datetime.datetime.now() - datetime.datetime(1970, 1, 1, 8)).total_seconds() * 1000

            requests = server.requests()
            self.assertEqual(len(requests), 1, requests)
            path = requests[0]["path"]
            m = re.fullmatch(r"/weather_index/101280101\.html\?_=(\d{13})", path)
            self.assertIsNotNone(m, path)
            self.assertGreaterEqual(int(m.group(1)), before - 1)
            self.assertLessEqual(int(m.group(1)), after + 1)

            # The four defaults in their order and nothing else (no cookie) but the Host line.
            self.assertEqual([tuple(h) for h in requests[0]["headers"]],
                             [("Host", f"127.0.0.1:{server.port}"), ("Accept", "*/*"),
                              ("Referer", server.address + path), ("Accept-Language", "zh-cn"),
                              ("User-Agent", USER_AGENT)])

            shot = d.screenshot()
            if os.environ.get("E2E_SHOT_DIR"):
                os.makedirs(os.environ["E2E_SHOT_DIR"], exist_ok=True)
                shutil.copyfile(shot, os.path.join(os.environ["E2E_SHOT_DIR"], "weather.png"))
            # The line's text along the window's top strip (window at 510, 10; line at 5, 2), drawn
            # translucent: count what stands out of the background below the texts.
            ground = max(d.pixel(shot, 905, 100))
            strip = d.pixels(shot, 512, 10, 396, 16)
            lit = [i % 396 for i, (r, g, b) in enumerate(strip) if min(r, g, b) > ground + 40]
            self.assertGreater(len(lit), 300)
            self.assertGreater(max(lit) - min(lit), 300)  # across the line, not one spot

    def test_a_new_city_shows_with_its_own_values_only(self):
        # The new station's answer takes seconds: the line must not show the new name with the old
        # city's values meanwhile.
        delay = 6
        with (Desktop(BINARY, accessibility=True) as d,
              WeatherServer(d.tmp, "answer", "--other-delay", str(delay)) as server):
            self.clock(d, server)
            self.weather_text(d, EXPECTED, 60)
            open_settings(d)
            self.assertEqual(d.accessible_do(["set", "输入城市编辑框", "深圳"], ["press", "常规保存"]), [True, True])
            saved = time.monotonic()
            readings = []
            while not readings or readings[-1] != SHENZHEN:
                self.assertLess(time.monotonic() - saved, delay + 60, f"no line for 深圳: {readings[-3:]}")
                readings.append(d.accessible_texts().get("天气标签"))
            self.assertEqual({r for r in readings if r not in (EXPECTED, SHENZHEN)}, set())
            self.assertIn(EXPECTED, readings, "the old line stays while the new city's values are on the way")
            paths = [r["path"] for r in server.requests()]
            self.assertEqual(len(paths), 2, paths)
            self.assertIn("/101280601.html", paths[1])

    def test_silent_service_leaves_the_clock_ticking(self):
        with Desktop(BINARY, accessibility=True) as d, WeatherServer(d.tmp, "silent") as server:
            self.clock(d, server)
            wait_for(server.requests, 60, what="the weather request")
            asked = time.monotonic()
            # Until the first tick the element holds its designed text; wait for the real time.
            wait_for(lambda: self.shows_now(d.accessible_texts().get("时间标签")), 60, step=0.3,
                     what="the time over AT-SPI")

            readings = []
            for _ in range(4):
                started = time.monotonic()
                texts = d.accessible_texts()
                readings.append(texts["时间标签"])
                # Still waiting: the line has not been given the failure's empty values.
                self.assertNotEqual(texts.get("天气标签"), FAILED)
                time.sleep(max(0.0, 1.4 - (time.monotonic() - started)))
            self.assertLess(time.monotonic() - asked, 14, "the readings must fall inside the wait")
            for earlier, later in zip(readings, readings[1:]):
                self.assertIn((seconds_of(later) - seconds_of(earlier)) % 86400, (1, 2), readings)
            self.assertEqual(len(server.requests()), 1)

            # The wait ends by itself and the values are emptied.
            self.weather_text(d, FAILED, 60)
            self.assertGreater(time.monotonic() - asked, 10)
            self.assertEqual(len(server.requests()), 1)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
