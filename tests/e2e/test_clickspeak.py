"""A press on the time: with "点击时间报时" on it speaks the current time and the window stays put,
with it "关" the same gesture drags the window and nothing is heard.

The real binary on the private desktop, its clock faked with faketime, its sound played into a
private PulseAudio null sink and searched for the clips.
"""
import contextlib
import math
import os
import sys
import tempfile
import time
import unittest

from desktop import Desktop, binary_from_argv, faked_time, faketime_available, set_keys, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "voice"))
import soundcapture as sc  # noqa: E402

BINARY = None
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLOCK = "^语音报时$"
SPEAK_START = "2024-05-01 14:37:10"  # no chime of its own for the next 50 s
# The drag ends seconds before 14:59:59, whose full-hour clip (15:00, clip 31) then shows the
# program is heard through the sink, so the silence during the drag means something.
DRAG_START = "2024-05-01 14:59:45"
# 现在是北京时间 十 四 点 三 十 七 分; the digit clips: 三 7, 四 8, 六 12, 七 13, 八 14
SPOKEN = [2, 3, 8, 4, 7, 3, 13, 6]
# Sentences of other times that differ from it by one word, the hardest to tell apart.
OTHERS = {"14:36": [2, 3, 8, 4, 7, 3, 12, 6], "14:38": [2, 3, 8, 4, 7, 3, 14, 6],
          "13:37": [2, 3, 7, 4, 7, 3, 13, 6], "14:47": [2, 3, 8, 4, 8, 3, 13, 6]}
PRESS = (700, 50)  # inside the time element: window (510, 10) + (80, 13), 288 × 72
DRAG = (100, 50)
SILENCE = 30  # envelope RMS; the sink hears exact zeros when nothing plays


def clip(n):
    return os.path.join(ROOT, "resources", "clips", f"{n:02d}.wav")


def recorded_ms(pulse):
    return os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE)


@unittest.skipUnless(sc.available() and faketime_available(), "tools missing")
class ClickOnTheTime(unittest.TestCase):
    @contextlib.contextmanager
    def clock_heard(self, switch, start):
        """The clock started at the faked time start with 点击时间报时 = switch, its sound recorded.
        Yields the desktop, the sound server, where (ms) the recording stood at the start and a
        scratch folder; the clock must still run at the end, and is then stopped."""
        work = self.enterContext(tempfile.TemporaryDirectory())
        with Desktop(BINARY) as d, sc.PrivatePulse(work) as pulse:
            prog = d.program_dir()
            set_keys(prog, 点击时间报时=switch, 开启置顶="关", 穿透鼠标="关", 背景透明="关")
            env = faked_time("@" + start, dict(d.env, TZ="Asia/Shanghai", PULSE_SERVER=pulse.env["PULSE_SERVER"]))
            started = recorded_ms(pulse)
            proc = d.spawn([os.path.join(prog, "horavox")], env=env)
            try:
                yield d, pulse, started, work
                self.assertIsNone(proc.poll(), "the clock quit")
            finally:
                if proc.poll() is None:
                    proc.terminate()
                    proc.wait(10)

    def press_and_drag(self, switch, start, listen, record_ms=0):
        """Starts the clock at the faked time start, presses on the time, drags at a hand's pace,
        releases and listens for listen seconds, and on until record_ms after the start. Returns the window's place before and after,
        the recording's envelope, where (ms) in it the program started and the press came."""
        with self.clock_heard(switch, start) as (d, pulse, started, work):
            win = d.wait_window(CLOCK)
            wait_for(lambda: d.geometry(win)[:2] == (510, 10), what="clock at its place")
            time.sleep(1.5)
            before = d.geometry(win)[:2]
            x, y = PRESS
            steps = []
            for i in range(1, 11):  # the window manager follows each motion
                steps += ["mousemove", str(x + DRAG[0] * i // 10), str(y + DRAG[1] * i // 10), "sleep", "0.05"]
            d.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.3"])
            pressed = recorded_ms(pulse)
            d.run(["xdotool", "mousedown", "1", "sleep", "0.5", *steps, "sleep", "0.3", "mouseup", "1"])
            time.sleep(listen)
            wait_for(lambda: recorded_ms(pulse) >= started + record_ms, timeout=30, what="recording")
            after = d.geometry(win)[:2]
        return before, after, sc.recording_envelope(pulse.recording), started, pressed, work

    def sentence(self, clips, tmp):
        return [x for n in clips for x in sc.clip_envelope(clip(n), tmp)]

    def test_on_speaks_the_time_and_keeps_the_window(self):
        # Listen for the whole sentence and let the window settle.
        before, after, rec, _, pressed, tmp = self.press_and_drag("开", SPEAK_START, 5.5)
        onset, score = sc.find(rec, self.sentence(SPOKEN, tmp), pressed, pressed + 4000)
        print(f"14:37 sentence {onset - pressed} ms after the press (score {score:.3f})", file=sys.stderr)
        self.assertGreater(score, 0.9)
        self.assertLess(onset - pressed, 2500)
        self.assertLess(max(rec[:pressed // 10]), SILENCE, "sound before the press")
        for name, clips in OTHERS.items():
            _, other = sc.find(rec, self.sentence(clips, tmp), pressed, pressed + 4000)
            print(f"  {name} scores {other:.3f}", file=sys.stderr)
            self.assertLess(other, score, name)
        self.assertEqual(before, (510, 10))
        self.assertEqual(after, before, "the window moved")

    def test_off_drags_the_window_in_silence(self):
        before, after, rec, started, pressed, tmp = self.press_and_drag("关", DRAG_START, 1, 22000)
        self.assertEqual(before, (510, 10))
        self.assertEqual(after, (510 + DRAG[0], 10 + DRAG[1]))
        chime = started + 14000  # 14:59:59
        self.assertGreater(chime - pressed, 5000, "the program started too slowly to hear the drag")
        self.assertLess(max(rec[:(chime - 500) // 10]), SILENCE, "something was heard")
        onset, score = sc.find(rec, sc.clip_envelope(clip(31), tmp), chime - 500, chime + 1500)
        print(f"clip 31 at {onset - chime:+d} ms from 14:59:59 (score {score:.3f})", file=sys.stderr)
        self.assertGreater(score, 0.9)

    def test_a_second_press_cuts_the_running_sentence(self):
        # Two presses 1.3 s apart: the first sentence stops where the second starts. Heard mixed,
        # the recording after the second start would follow the sum of both, not one sentence.
        with self.clock_heard("开", SPEAK_START) as (d, pulse, _, work):
            win = d.wait_window(CLOCK)
            wait_for(lambda: d.geometry(win)[:2] == (510, 10), what="clock at its place")
            time.sleep(1.5)
            d.run(["xdotool", "mousemove", *map(str, PRESS), "sleep", "0.3"])
            first = recorded_ms(pulse)
            d.run(["xdotool", "click", "1"])
            time.sleep(1.3)
            second = recorded_ms(pulse)
            d.run(["xdotool", "click", "1"])
            wait_for(lambda: recorded_ms(pulse) >= second + 7000, timeout=30, what="recording")
        rec = sc.recording_envelope(pulse.recording)
        sentence = self.sentence(SPOKEN, work)
        n = len(sentence)
        began = next(i for i in range(first // 10, len(rec)) if rec[i] > SILENCE) * 10
        self.assertLess(began, second, "the first press was not heard before the second")
        onset, score = sc.find(rec, sentence, second, second + 3000)
        self.assertGreater(score, 0.9)
        heard = rec[onset // 10:onset // 10 + n]
        lag = (onset - began) // 10
        both = [math.sqrt(sentence[i] ** 2 + (sentence[i + lag] ** 2 if i + lag < n else 0)) for i in range(n)]
        alone, mixed = correlation(heard, sentence), correlation(heard, both)
        print(f"second sentence {onset - began} ms after the first: like one sentence {alone:.3f}, like both {mixed:.3f}",
              file=sys.stderr)
        self.assertGreater(alone, mixed + 0.1)
        last = max(i for i, x in enumerate(rec) if x > SILENCE) * 10
        self.assertLess(last - onset, n * 10 + 300, "sound after the second sentence")

    def test_after_the_sound_server_restarts_a_press_is_heard(self):
        # The server ends while the full-hour clip plays and a new one starts: the next sound,
        # a press on the time, is heard through the new server at once.
        with self.clock_heard("开", "2024-05-01 12:59:52") as (d, pulse, started, work):
            d.wait_window(CLOCK)
            d.run(["xdotool", "mousemove", *map(str, PRESS)])
            # 12:59:59 and a second of clip 29; a slow start only moves the moment later.
            wait_for(lambda: max(sc.recording_envelope(pulse.recording)[started // 10:] or [0]) > SILENCE,
                     timeout=60, what="the full-hour clip")
            time.sleep(1)
            pulse.crash()
            pulse.restart(os.path.join(work, "after.raw"))
            time.sleep(1)
            pressed = recorded_ms(pulse)
            d.run(["xdotool", "click", "1"])
            wait_for(lambda: recorded_ms(pulse) >= pressed + 6000, timeout=30, what="recording")
        rec = sc.recording_envelope(pulse.recording)
        # 现在是北京时间 十 三 点 零 零 分, or a minute later on a slow machine.
        scores = {}
        for minute, clips in (("13:00", [2, 3, 7, 4, 10, 10, 6]), ("13:01", [2, 3, 7, 4, 10, 11, 6])):
            scores[minute] = sc.find(rec, self.sentence(clips, work), pressed - 200, pressed + 4000)
        minute, (onset, score) = max(scores.items(), key=lambda kv: kv[1][1])
        print(f"after the restart: {minute} sentence {onset - pressed:+d} ms after the press (score {score:.3f})",
              file=sys.stderr)
        self.assertGreater(score, 0.9, "not heard through the new server")
        self.assertLess(onset - pressed, 2500)


def correlation(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    return num / math.sqrt(sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b))


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
