#!/usr/bin/env python3
"""The real binary speaks on time: faked wall clock, sound recorded from a private PulseAudio
null sink and searched for the clips.

argv[1]: the horavox binary, with the voice wired into its clock window. Needs faketime,
pulseaudio, pulseaudio-utils and sox; runs offscreen. Set E2E_SHOT_DIR to keep each recording
there as a WAV file.
"""
import calendar
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import soundcapture as sc  # noqa: E402
from desktop import Desktop, faked_time, faketime_available, wait_for  # noqa: E402

BINARY = None
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def clip(n):
    return os.path.join(ROOT, "resources", "clips", f"{n:02d}.wav")


def program_dir(tmp, settings, voice=None):
    """A program folder with the binary and an "install.ini" of the defaults changed by settings;
    keys the defaults lack are added to their one section."""
    d = os.path.join(tmp, "prog")
    os.makedirs(d)
    shutil.copy(BINARY, os.path.join(d, "horavox"))
    with open(os.path.join(ROOT, "resources", "install.ini"), "rb") as f:
        text = f.read().decode("gb18030")
    for key, value in settings.items():
        lines = text.split("\n")
        if any(line.split("=")[0] == key for line in lines):
            text = "\n".join(f"{key}={value}" if line.split("=")[0] == key else line for line in lines)
        else:
            text = text.rstrip("\r\n") + f"\r\n{key}={value}\r\n"
    with open(os.path.join(d, "install.ini"), "wb") as f:
        f.write(text.encode("gb18030"))
    if voice:  # the user's own recordings: file name -> sox arguments, or bytes as they are
        os.makedirs(os.path.join(d, "voice"))
        for name, how in voice.items():
            path = os.path.join(d, "voice", name)
            if isinstance(how, bytes):
                with open(path, "wb") as f:
                    f.write(how)
            else:
                subprocess.run(["sox", "-n", *how[0], path, *how[1]], check=True)
    return os.path.join(d, "horavox")


def said(log):
    with open(log, "rb") as f:
        return f.read().decode("utf-8", "replace")


SILENCE = 30  # envelope RMS; the sink hears exact zeros when nothing plays


@unittest.skipUnless(sc.available() and faketime_available(), "tools missing")
class Speaks(unittest.TestCase):
    def run_clock(self, start, seconds, settings=None, until=None, voice=None):
        """Runs the clock from the faked time start for at least seconds of recording, and on
        until until(stderr text) holds (a generous wait); returns the recording envelope, where
        (ms) in it the program started, the work folder and what the program said on stderr.
        How late this machine ran timers around 4 s in is left in self.machine_late."""
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        exe = program_dir(tmp, settings or {}, voice)
        log = os.path.join(tmp, "stderr.txt")
        with sc.PrivatePulse(tmp) as pulse, open(log, "wb") as err, sc.LatenessProbe() as probe:
            # The program's clock runs at an offset from the real one, so it reads start at the
            # moment measured here, however long the program then takes to load on a busy machine.
            env = dict(pulse.env, TZ="Asia/Shanghai", QT_QPA_PLATFORM="offscreen", FAKETIME_DONT_FAKE_MONOTONIC="1",
                       QT_LOGGING_RULES="horavox.sound.info=true")
            moment = calendar.timegm(datetime.datetime.fromisoformat(start).timetuple()) - 8 * 3600
            started = os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE)
            offset = moment - time.time()
            launched = time.monotonic()
            proc = subprocess.Popen([exe], env=faked_time(f"{offset:+.3f}", env), stdout=subprocess.DEVNULL,
                                    stderr=err, start_new_session=True)
            try:
                deadline = time.time() + 60
                while os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE) < started + seconds * 1000:
                    time.sleep(0.1)
                while until and not until(said(log)) and time.time() < deadline:
                    time.sleep(0.1)
            finally:
                os.killpg(proc.pid, signal.SIGTERM)
                proc.wait(10)
        self.machine_late = probe.worst_ms(launched + 4)
        keep = os.environ.get("E2E_SHOT_DIR")
        if keep:  # to listen to afterwards
            subprocess.run(["sox", "-t", "raw", "-r", str(sc.RATE), "-e", "signed-integer", "-b", "16", "-c", "1",
                            pulse.recording, os.path.join(keep, self.id().split(".")[-1] + ".wav")], check=True)
        return sc.recording_envelope(pulse.recording), started, tmp, said(log)

    def assertOnTime(self, late_ms):
        # Typically +70..+110 ms (SDL and PulseAudio buffers); a loaded machine delays the clock
        # about as much as it delays the test's own timer.
        self.assertLess(abs(late_ms), 250 + self.machine_late, f"the machine ran timers up to {self.machine_late:.0f} ms late")

    def test_full_hour_clip_one_second_before_the_hour(self):
        rec, started, tmp, _ = self.run_clock("2024-05-01 12:59:55", 12)
        onset, score = sc.find(rec, sc.clip_envelope(clip(29), tmp))
        print(f"clip 29: {onset - started - 4000:+d} ms from 12:59:59 (score {score:.3f}, timers up to {self.machine_late:.0f} ms late)", file=sys.stderr)
        self.assertGreater(score, 0.95)
        self.assertOnTime(onset - started - 4000)

    def test_half_hour_speaks_the_time(self):
        rec, started, tmp, _ = self.run_clock("2024-05-01 12:29:56", 11, {"半点报时": "开"})
        whole = [x for n in (2, 3, 5, 4, 7, 3, 6) for x in sc.clip_envelope(clip(n), tmp)]
        onset, score = sc.find(rec, whole)
        print(f"12:30 sentence: {onset - started - 4000:+d} ms from 12:30:00 (score {score:.3f}, timers up to {self.machine_late:.0f} ms late)", file=sys.stderr)
        self.assertGreater(score, 0.9)
        # The sentence starts the sound device after seconds of silence, which PulseAudio
        # pre-buffers first: up to about 100 ms more than the full-hour clip shows.
        self.assertOnTime(onset - started - 4000)

    # Quiet hours. The clock starts 14 s before 12:59:59, so a slow start on a busy machine still
    # meets the moment; what it says on stderr shows it did.
    QUIET_START = "2024-05-01 12:59:45"
    SKIPPED = "passes in silence"

    def test_quiet_hours_keep_12_59_59_silent(self):
        rec, started, tmp, log = self.run_clock(self.QUIET_START, 22, {"免打扰开始": "12:30", "免打扰结束": "13:30"},
                                                until=lambda text: self.SKIPPED in text)
        self.assertIn("quiet hours 12:30-13:30: 13:00 passes in silence", log)
        chime = started + 14000
        _, score = sc.find(rec, sc.clip_envelope(clip(29), tmp), started)
        print(f"inside the window: loudest {max(rec[started // 10:]):.0f}, clip 29 scores {score:.3f}",
              file=sys.stderr)
        self.assertLess(max(rec[started // 10:]), SILENCE, "something was heard")
        self.assertGreater(len(rec) * 10, chime + 6000, "the recording ended before the clip would have")

    def test_outside_quiet_hours_12_59_59_is_heard(self):
        rec, started, tmp, log = self.run_clock(self.QUIET_START, 22, {"免打扰开始": "13:30", "免打扰结束": "12:59"})
        chime = started + 14000
        onset, score = sc.find(rec, sc.clip_envelope(clip(29), tmp), started)
        print(f"outside the window: clip 29 at {onset - chime:+d} ms from 12:59:59 (score {score:.3f})",
              file=sys.stderr)
        self.assertGreater(score, 0.95)
        # Where it was heard, not how punctually: that is the full-hour test's job.
        self.assertLess(abs(onset - chime), 1500)
        self.assertNotIn(self.SKIPPED, log)

    # The user's own voice: tones of their own rhythm in formats other than the built-in clips'.
    VOICE = {
        "29.wav": (["-r", "16000", "-c", "1", "-b", "16"], ["synth", "0.3", "sine", "700", "pad", "0", "0.2", "repeat", "3"]),
        "02.wav": (["-r", "44100", "-c", "2", "-b", "16"], ["synth", "0.15", "sine", "500", "pad", "0", "0.1", "repeat", "5"]),
        "03.wav": (["-r", "8000", "-c", "1", "-b", "8"], ["synth", "0.4", "square", "300", "fade", "0", "0.4", "0.3"]),
        "04.wav": b"RIFF\x10\x00\x00\x00WAVEjunk not a clip",
    }

    def user_clip(self, n, tmp):
        return sc.clip_envelope(os.path.join(tmp, "prog", "voice", f"{n:02d}.wav"), tmp)

    def test_user_clip_announces_the_full_hour(self):
        rec, started, tmp, log = self.run_clock("2024-05-01 12:59:52", 14, voice=self.VOICE)
        chime = started + 7000
        onset, score = sc.find(rec, self.user_clip(29, tmp), started)
        _, built_in = sc.find(rec, sc.clip_envelope(clip(29), tmp), started)
        print(f"user clip 29 at {onset - chime:+d} ms from 12:59:59 (score {score:.3f}, built-in {built_in:.3f})",
              file=sys.stderr)
        self.assertGreater(score, 0.95)
        self.assertLess(abs(onset - chime), 1500)
        self.assertLess(built_in, score)

    def test_spoken_time_mixes_user_and_built_in_clips(self):
        rec, started, tmp, log = self.run_clock("2024-05-01 12:29:52", 14, {"半点报时": "开"}, voice=self.VOICE)
        # 12:30 is clips 2 3 5 4 7 3 6: the user's 2 and 3; 4 is no WAVE, so the built-in 4 plays.
        def part(n):
            return self.user_clip(n, tmp) if n in (2, 3) else sc.clip_envelope(clip(n), tmp)
        mixed = [x for n in (2, 3, 5, 4, 7, 3, 6) for x in part(n)]
        built_in = [x for n in (2, 3, 5, 4, 7, 3, 6) for x in sc.clip_envelope(clip(n), tmp)]
        half = started + 8000
        onset, score = sc.find(rec, mixed, started)
        _, other = sc.find(rec, built_in, started)
        print(f"12:30 sentence of mixed clips at {onset - half:+d} ms (score {score:.3f}, all built-in {other:.3f})",
              file=sys.stderr)
        self.assertGreater(score, 0.9)
        self.assertLess(abs(onset - half), 1500)
        self.assertLess(other, score)
        self.assertEqual(len(re.findall(r"voice/04\.wav: .*; the built-in clip plays instead\n", log)), 1, log)

    def test_without_a_sound_device_one_line_says_so(self):
        # No sound server and an ALSA without any device: the clock says so in its one line,
        # and the sound library's own complaints stay off the terminal.
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        exe = program_dir(tmp, {})
        conf = os.path.join(tmp, "alsa.conf")
        open(conf, "w").close()
        env = dict(os.environ, TZ="Asia/Shanghai", QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tmp,
                   PULSE_SERVER="unix:" + os.path.join(tmp, "none"), ALSA_CONFIG_PATH=conf)
        env.pop("SDL_AUDIODRIVER", None)
        log = os.path.join(tmp, "stderr.txt")
        with open(log, "wb") as err:
            proc = subprocess.Popen([exe], env=faked_time("@2024-05-01 12:59:57", env), stdout=subprocess.DEVNULL,
                                    stderr=err, start_new_session=True)
            try:
                deadline = time.time() + 60
                while "no sound device" not in said(log) and time.time() < deadline:
                    time.sleep(0.2)
                time.sleep(2)  # what else it would say comes with the opening
            finally:
                os.killpg(proc.pid, signal.SIGTERM)
                proc.wait(10)
        text = said(log)
        print(text, file=sys.stderr)
        self.assertEqual(len(re.findall(r"^horavox\.sound: no sound device .*play silently until one opens$", text,
                                        re.M)), 1, text)
        self.assertNotIn("ALSA lib", text)

    def test_fifo_as_a_clip_never_stops_the_clock(self):
        # A FIFO that nobody writes: opening it the ordinary way waits for good. The clock must
        # play the built-in clip at 12:59:59 and go on showing the seconds.
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        with Desktop(BINARY, tray=False, accessibility=True) as d, sc.PrivatePulse(tmp) as pulse:
            prog = d.program_dir()
            os.makedirs(os.path.join(prog, "voice"))
            os.mkfifo(os.path.join(prog, "voice", "29.wav"))
            env = faked_time("@2024-05-01 12:59:40", dict(d.env, TZ="Asia/Shanghai", PULSE_SERVER=pulse.env["PULSE_SERVER"]))
            started = os.path.getsize(pulse.recording) * 1000 // (2 * sc.RATE)
            d.start_clock(prog, env=env)
            d.wait_window("^语音报时$")
            # Generous: a frozen clock never gets there, a slow one does.
            shown = wait_for(lambda: (lambda t: t if re.fullmatch(r"13:00:0[3-9]|13:00:[1-5]\d", t) else None)(
                d.accessible_texts().get("时间标签", "")), 90, step=0.5, what="the clock past 13:00:02")
            time.sleep(2)
            log = said(d.clocks[-1][1])
            rec = sc.recording_envelope(pulse.recording)
        print(f"the clock showed {shown}", file=sys.stderr)
        self.assertIn("29.wav: not a regular file; the built-in clip plays instead", log)
        _, score = sc.find(rec, sc.clip_envelope(clip(29), tmp), started)
        print(f"built-in clip 29 scores {score:.3f}", file=sys.stderr)
        self.assertGreater(score, 0.95)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
