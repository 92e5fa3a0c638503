"""退出 ends the program even when the sound server hangs.

A private PulseAudio server is stopped with SIGSTOP: clients stay connected and nothing answers,
so any call into the sound library can block for ever. The clock is made to speak (or to try to)
and then 退出 is chosen from its menu; the program must end. The unfixed program never did.

The real binary on the private desktop, at the real time: faketime would also fake the monotonic
clock that bounds the program's waits, and its waits would then never time out.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import ROOT, Desktop, binary_from_argv, set_keys, wait_for

sys.path.insert(0, os.path.join(ROOT, "tests", "voice"))
import soundcapture as sc  # noqa: E402

BINARY = None
CLOCK = "^语音报时$"
PRESS = (700, 50)  # inside the time element: window (510, 10) + (80, 13), 288 × 72
SILENCE = 30  # envelope RMS; the sink hears exact zeros when nothing plays
# Proves "ends, does not hang": far above the 2 s a user should wait at most, far below for ever.
EXIT_BOUND = 10.0


def recorded_ms(pulse):
    return os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE)


@unittest.skipUnless(sc.available(), "tools missing")
class ExitWithAFrozenSoundServer(unittest.TestCase):
    def shown_windows(self, d):
        return len(d.run(["xdotool", "search", "--onlyvisible", "--classname", "horavox"], check=False).split())

    def choose_exit(self, d):
        """Opens the clock's menu and takes its last item, 退出; returns when the key went out."""
        for _ in range(3):
            before = self.shown_windows(d)
            d.run(["xdotool", "mousemove", "600", "60", "click", "3"])
            try:
                wait_for(lambda: self.shown_windows(d) > before, 15.0, what="the clock's menu")
            except AssertionError:
                continue
            d.run(["xdotool", "key", "Up", "Return"])
            return time.monotonic()
        raise AssertionError("the clock's menu did not open")

    def exit_seconds(self, freeze_while_speaking):
        """Runs the clock, freezes the sound server (while a sentence plays, or before any sound)
        and chooses 退出; returns the seconds from the choice to the end of the process."""
        work = self.enterContext(tempfile.TemporaryDirectory())
        with Desktop(BINARY) as d, sc.PrivatePulse(work) as pulse:
            prog = d.program_dir()
            set_keys(prog, 点击时间报时="开", 开启置顶="关", 穿透鼠标="关", 背景透明="关")
            env = dict(d.env, PULSE_SERVER=pulse.env["PULSE_SERVER"])
            proc = d.spawn([os.path.join(prog, "horavox")], env=env, start_new_session=True)
            try:
                win = d.wait_window(CLOCK)
                wait_for(lambda: d.geometry(win)[:2] == (510, 10), what="clock at its place")
                press = ["xdotool", "mousemove", str(PRESS[0]), str(PRESS[1]), "click", "1"]
                if freeze_while_speaking:
                    pressed = recorded_ms(pulse)
                    d.run(press)
                    wait_for(lambda: max(sc.recording_envelope(pulse.recording)[pressed // 10:] or [0]) > SILENCE,
                             30, what="the spoken time")
                    pulse.freeze()
                    # A newer sentence cuts the running one: the announcer now waits on an output
                    # that cannot answer.
                    d.run(press)
                else:
                    pulse.freeze()
                    d.run(press)  # the sound device is opened on a server that never replies
                time.sleep(1.0)
                self.assertIsNone(proc.poll(), "the clock quit before 退出")
                chosen = self.choose_exit(d)
                try:
                    proc.wait(EXIT_BOUND)
                except subprocess.TimeoutExpired:
                    self.fail(f"still running {EXIT_BOUND:.0f} s after 退出")
                took = time.monotonic() - chosen
                self.assertEqual(proc.returncode, 0)
            finally:
                if proc.poll() is None:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait(10)
        return took

    def test_exit_while_speaking_into_a_frozen_server(self):
        took = self.exit_seconds(freeze_while_speaking=True)
        print(f"ended {took:.2f} s after 退出 (frozen while speaking)", file=sys.stderr)

    def test_exit_after_opening_a_frozen_server(self):
        took = self.exit_seconds(freeze_while_speaking=False)
        print(f"ended {took:.2f} s after 退出 (frozen before the first sound)", file=sys.stderr)


if __name__ == "__main__":
    BINARY = binary_from_argv()
    unittest.main(verbosity=2)
