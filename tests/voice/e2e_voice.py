#!/usr/bin/env python3
"""The real binary speaks on time: faked wall clock, sound recorded from a private PulseAudio
null sink and searched for the clips.

argv[1]: the horavox binary, with the voice wired into its clock window. Needs faketime,
pulseaudio, pulseaudio-utils and sox; runs offscreen.
"""
import calendar
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soundcapture as sc  # noqa: E402

BINARY = None
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def clip(n):
    return os.path.join(ROOT, "resources", "clips", f"{n:02d}.wav")


def program_dir(tmp, settings):
    """A program folder with the binary and an "install.ini" of the defaults changed by settings."""
    d = os.path.join(tmp, "prog")
    os.makedirs(d)
    shutil.copy(BINARY, os.path.join(d, "horavox"))
    with open(os.path.join(ROOT, "resources", "install.ini"), "rb") as f:
        text = f.read().decode("gb18030")
    for key, value in settings.items():
        text = "\n".join(f"{key}={value}" if line.split("=")[0] == key else line for line in text.split("\n"))
    with open(os.path.join(d, "install.ini"), "wb") as f:
        f.write(text.encode("gb18030"))
    return os.path.join(d, "horavox")


@unittest.skipUnless(sc.available() and shutil.which("faketime"), "tools missing")
class Speaks(unittest.TestCase):
    def run_clock(self, start, seconds, settings=None):
        """Runs the clock from the faked time start; returns the recording envelope, where (ms)
        in it the program started, and how late this machine ran timers around 4 s in."""
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        exe = program_dir(tmp, settings or {})
        with sc.PrivatePulse(tmp) as pulse, sc.LatenessProbe() as probe:
            # The program's clock runs at an offset from the real one, so it reads start at the
            # moment measured here, however long the program then takes to load on a busy machine.
            env = dict(pulse.env, TZ="Asia/Shanghai", QT_QPA_PLATFORM="offscreen", FAKETIME_DONT_FAKE_MONOTONIC="1")
            moment = calendar.timegm(datetime.datetime.fromisoformat(start).timetuple()) - 8 * 3600
            started = os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE)
            offset = moment - time.time()
            launched = time.monotonic()
            proc = subprocess.Popen(["faketime", "-f", f"{offset:+.3f}", exe], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                time.sleep(seconds)
            finally:
                os.killpg(proc.pid, signal.SIGTERM)
                proc.wait(10)
        return sc.recording_envelope(pulse.recording), started, tmp, probe.worst_ms(launched + 4)

    def assertOnTime(self, late_ms, machine_late_ms):
        # Typically +70..+110 ms (SDL and PulseAudio buffers); a loaded machine delays the clock
        # about as much as it delays the test's own timer.
        self.assertLess(abs(late_ms), 250 + machine_late_ms, f"the machine ran timers up to {machine_late_ms:.0f} ms late")

    def test_full_hour_clip_one_second_before_the_hour(self):
        rec, started, tmp, machine_late = self.run_clock("2024-05-01 12:59:55", 12)
        onset, score = sc.find(rec, sc.clip_envelope(clip(29), tmp))
        print(f"clip 29: {onset - started - 4000:+d} ms from 12:59:59 (score {score:.3f}, timers up to {machine_late:.0f} ms late)", file=sys.stderr)
        self.assertGreater(score, 0.95)
        self.assertOnTime(onset - started - 4000, machine_late)

    def test_half_hour_speaks_the_time(self):
        rec, started, tmp, machine_late = self.run_clock("2024-05-01 12:29:56", 11, {"半点报时": "开"})
        whole = [x for n in (2, 3, 5, 4, 7, 3, 6) for x in sc.clip_envelope(clip(n), tmp)]
        onset, score = sc.find(rec, whole)
        print(f"12:30 sentence: {onset - started - 4000:+d} ms from 12:30:00 (score {score:.3f}, timers up to {machine_late:.0f} ms late)", file=sys.stderr)
        self.assertGreater(score, 0.9)
        # The sentence starts the sound device after seconds of silence, which PulseAudio
        # pre-buffers first: up to about 100 ms more than the full-hour clip shows.
        self.assertOnTime(onset - started - 4000, machine_late)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
