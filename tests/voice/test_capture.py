#!/usr/bin/env python3
"""The real audio output heard through a private PulseAudio null sink: a spoken sentence arrives
gapless and in order, the clip player starts where it was asked to, and without any sound
server the program still keeps the timing on SDL's silent driver.

argv[1]: the voiceplay helper.
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soundcapture as sc  # noqa: E402

PLAYER = None
CLIPS = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "resources", "clips"))


def clip(n):
    return os.path.join(CLIPS, f"{n:02d}.wav")


def steps(out):
    """{step: ms} from the helper's output."""
    result = {}
    for line in out.splitlines():
        ms, step = line.split(" ", 1)
        result[step] = int(ms)
    return result


@unittest.skipUnless(sc.available(), "pulseaudio, pulseaudio-utils and sox needed")
class Capture(unittest.TestCase):
    def test_sentence_then_clip(self):
        sentence = [2, 3, 5, 4, 7, 3, 6]  # 十二点三十分
        with tempfile.TemporaryDirectory() as tmp:
            with sc.PrivatePulse(tmp) as pulse:
                res = subprocess.run([PLAYER, "speak:" + ",".join(map(str, sentence)), "wait:300", "clip:29",
                                      "wait:6000"], env=pulse.env, capture_output=True, text=True, timeout=60)
                time.sleep(0.3)
            self.assertEqual(res.returncode, 0, res.stderr)
            played = steps(res.stdout)
            self.assertIn("driver pulseaudio", played)
            rec = sc.recording_envelope(pulse.recording)
            envs = {n: sc.clip_envelope(clip(n), tmp) for n in set(sentence) | {29}}
            whole = [x for n in sentence for x in envs[n]]
            start, score = sc.find(rec, whole)
            # Where each clip was heard, against where it belongs after the one before: a failure
            # tells which clip went missing or late.
            heard, at = [], start
            for n in sentence:
                onset, clip_score = sc.find(rec, envs[n], at - 60, at + 60)
                heard.append((n, at, onset, clip_score))
                at += len(envs[n]) * 10
            seen = "; ".join(f"clip {n} expected at {want} ms, best at {got} ms ({s:.2f})" for n, want, got, s in heard)
            self.assertGreater(score, 0.9, f"the sentence is heard as played, from {start} ms: {seen}")
            # Each clip follows the one before without a gap.
            for n, want, got, clip_score in heard:
                self.assertGreater(clip_score, 0.85, f"clip {n}: {seen}")
                self.assertLessEqual(abs(got - want), 30, f"clip {n} at {got} ms, expected {want} ms")
            # The full-hour clip starts when asked: within two mixing buffers (93 ms each) of where
            # the end of the sentence, heard in this same recording, puts it. (Not its start: opening
            # the device on a busy machine delays the first sound alone.)
            onset, score = sc.find(rec, envs[29], at)
            self.assertGreater(score, 0.95)
            asked = at + played["clip:29"] - played["wait:300"]
            print(f"sentence at {start} ms; clip 29 at {onset} ms, asked for {asked} ms", file=sys.stderr)
            self.assertLess(abs(onset - asked), 200, f"clip 29 at {onset} ms, asked for {asked} ms")

    def test_loop_repeats_until_stopped(self):
        with tempfile.TemporaryDirectory() as tmp:
            # No MP3 encoder is at hand; the loop path decodes any music file SDL_mixer reads.
            tune = os.path.join(tmp, "tune.ogg")
            subprocess.run(["sox", clip(3), tune], check=True)
            with sc.PrivatePulse(tmp) as pulse:
                res = subprocess.run([PLAYER, "loop:" + tune, "wait:2500", "stop", "wait:1500", "clip:11",
                                      "wait:1000"], env=pulse.env, capture_output=True, text=True, timeout=60)
                time.sleep(0.3)
            self.assertEqual(res.returncode, 0, res.stderr)
            played = steps(res.stdout)
            rec = sc.recording_envelope(pulse.recording)
            env3 = sc.clip_envelope(clip(3), tmp)
            # Back to back, again and again, from the first sound on.
            heard = next(i for i, x in enumerate(rec) if x > 500) * 10
            first, score = sc.find(rec, env3, heard - 100, heard + 100)
            self.assertGreater(score, 0.9)
            period = len(env3) * 10
            for k in range(1, 5):
                onset, score = sc.find(rec, env3, first + k * period - 60, first + k * period + 60)
                self.assertGreater(score, 0.8, f"repeat {k}")
            # Silent after stop, until the next clip.
            stop_at = first + played["stop"] - played["loop:" + tune]
            quiet = rec[(stop_at + 300) // 10:(stop_at + 1300) // 10]
            self.assertLess(max(quiet), 50, "still playing after stop")

    def test_a_frozen_server_holds_no_caller(self):
        """A sound server stopped with SIGSTOP never answers. The ring tone's start still returns
        (it must not freeze the clock), and the output can be destroyed: before any sound, and
        while a clip plays."""
        with tempfile.TemporaryDirectory() as tmp:
            tune = os.path.join(tmp, "tune.ogg")
            subprocess.run(["sox", clip(3), tune], check=True)
            cases = {"before any sound": ["loop:" + tune, "clip:29"],
                     "while a clip plays": ["clip:29", "wait:1500", "loop:" + tune]}
            for name, argv in cases.items():
                with self.subTest(name), sc.PrivatePulse(tmp) as pulse:
                    if name == "before any sound":
                        pulse.freeze()
                    proc = subprocess.Popen([PLAYER, *argv], env=pulse.env, stdout=subprocess.PIPE, text=True)
                    first = proc.stdout.readline()
                    if name == "while a clip plays":
                        time.sleep(0.7)  # clip 29 lasts 5 s
                        pulse.freeze()
                    try:
                        out = first + proc.communicate(timeout=60)[0]
                    except subprocess.TimeoutExpired:
                        proc.kill()
                        proc.communicate()
                        self.fail("the program hung on the frozen server")
                    self.assertEqual(proc.returncode, 0)
                    played = steps(out)
                    print(f"{name}: {played}", file=sys.stderr)
                    self.assertIn("closed", played)
                    if name == "before any sound":
                        self.assertIn("loop failed", played, "nothing can play on a frozen server")

    def test_the_next_sound_after_a_server_restart_is_heard(self):
        """The sound server ends (as a crash does) and a new one takes its place: the next sound
        asked for after that is heard, whether the old one ended while a clip played or a sound
        came while there was no server at all."""
        cases = {  # steps; when (s after the start) the server ends, and when the new one starts
            "ended while a clip plays": (["clip:29", "wait:6000", "clip:16", "wait:6000"], 1.0, 2.0),
            "a sound while there is none": (["clip:29", "wait:2500", "clip:16", "wait:6500", "clip:17", "wait:6000"],
                                            1.0, 4.0),
        }
        for name, (argv, crash_at, restart_at) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp, sc.PrivatePulse(tmp) as pulse:
                with subprocess.Popen([PLAYER, *argv], env=pulse.env, stdout=subprocess.PIPE, text=True) as proc:
                    first = proc.stdout.readline()
                    t0 = time.monotonic()
                    time.sleep(crash_at)
                    pulse.crash()
                    time.sleep(max(0.0, t0 + restart_at - time.monotonic()))
                    pulse.restart(os.path.join(tmp, "after.raw"))
                    back_ms = (time.monotonic() - t0) * 1000
                    # The last step of the list is the sound after the restart; where the recording
                    # stands when its line arrives is when it was asked for.
                    last = [a for a in argv if a.startswith("clip:")][-1]
                    lines = [first]
                    for line in proc.stdout:
                        lines.append(line)
                        if line.split()[1] == last:
                            asked = pulse.recorded_ms()
                    proc.wait(60)
                    time.sleep(0.3)
                played = steps("".join(lines))
                self.assertGreater(played[last] - played[argv[0]], back_ms,
                                   "the machine was too slow: the server came back after the sound was asked for")
                rec = sc.recording_envelope(pulse.recording)
                onset, score = sc.find(rec, sc.clip_envelope(clip(int(last[5:])), tmp), asked - 200, asked + 3000)
                print(f"{name}: {last} heard {onset - asked:+d} ms after it was asked for (score {score:.3f})",
                      file=sys.stderr)
                self.assertGreater(score, 0.95, "not heard after the restart")
                self.assertLess(onset - asked, 1500)

    def test_without_a_sound_server_timing_is_kept(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, PULSE_SERVER="unix:" + os.path.join(tmp, "none"), XDG_RUNTIME_DIR=tmp,
                       ALSA_CONFIG_PATH=os.path.join(tmp, "none.conf"))
            env.pop("SDL_AUDIODRIVER", None)
            with open(env["ALSA_CONFIG_PATH"], "w"):
                pass
            res = subprocess.run([PLAYER, "speak:2", "speak:29"], env=env, capture_output=True, text=True,
                                 timeout=60)
        self.assertEqual(res.returncode, 0, res.stderr)
        played = steps(res.stdout)
        self.assertIn("driver dummy", played)
        # Silent, yet each sentence still lasts as long as its sound.
        self.assertGreater(played["speak:29"] - played["speak:2"], 2000)


if __name__ == "__main__":
    PLAYER = sys.argv.pop(1)
    unittest.main()
