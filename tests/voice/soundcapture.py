"""Hears what a user would hear: a private PulseAudio server with a null sink, recorded with
parec, and a search for known clips in the recording.

    with PrivatePulse(tmpdir) as pulse:
        subprocess.run([...], env=pulse.env)      # the program plays into the null sink
    onset_ms, score = find_clip(pulse.recording, "resources/clips/29.wav")

Only the processes started here are stopped here.
"""
import array
import math
import os
import shutil
import signal
import subprocess
import threading
import time

RATE = 22050        # recording rate, mono
FRAME = RATE // 100  # 10 ms envelope frames


def available():
    return all(shutil.which(t) for t in ("pulseaudio", "parec", "pacat", "pactl", "sox"))


class PrivatePulse:
    def __init__(self, workdir):
        self.dir = workdir
        self.recording = os.path.join(workdir, "recording.raw")
        run = os.path.join(workdir, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=os.path.join(run, "pulse"),
                        HOME=workdir, PULSE_SERVER="unix:" + os.path.join(run, "pulse", "native"))
        self.env.pop("SDL_AUDIODRIVER", None)
        self.procs = []

    def _spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        self._start()
        return self

    def _start(self):
        # Raised priority, as a desktop's sound server has: a busy machine must not put holes into
        # the recording that the program did not play.
        self._spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--high-priority=yes", "--realtime=yes",
                     "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=rec",
                     "--load=module-always-sink"], stdout=subprocess.DEVNULL)
        deadline = time.time() + 10
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode != 0:
            if time.time() > deadline:
                self.__exit__(None, None, None)
                raise RuntimeError("private PulseAudio did not start")
            time.sleep(0.1)
        # A silent stream keeps the sink running, so the recording has no holes.
        self._spawn(["pacat", "--playback", "-d", "rec", "--format=s16le", f"--rate={RATE}", "--channels=1",
                     "/dev/zero"], stdout=subprocess.DEVNULL)
        self._out = open(self.recording, "wb")
        self._spawn(["parec", "-d", "rec.monitor", "--format=s16le", f"--rate={RATE}", "--channels=1",
                     "--latency-msec=20"], stdout=self._out)
        deadline = time.time() + 10
        while os.path.getsize(self.recording) < RATE // 5:  # audio flows
            if time.time() > deadline:
                self.__exit__(None, None, None)
                raise RuntimeError("nothing recorded")
            time.sleep(0.05)

    def recorded_ms(self):
        return os.path.getsize(self.recording) * 1000 // (2 * RATE)

    def crash(self):
        """Ends the sound server as a crash does (SIGKILL), and with it the recording."""
        self.procs[0].kill()
        self.__exit__(None, None, None)

    def restart(self, recording):
        """A new sound server in the old one's place, recording into a new file."""
        self.recording = recording
        self._start()

    def freeze(self):
        """Stops the sound server the way a hung server looks to its clients: connected, silent."""
        self.procs[0].send_signal(signal.SIGSTOP)

    def thaw(self):
        self.procs[0].send_signal(signal.SIGCONT)

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGCONT)  # a frozen server could not act on SIGTERM
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []
        if getattr(self, "_out", None):
            self._out.close()


class LatenessProbe:
    """How late a timer of this test wakes, every 50 ms while it runs. A busy machine delays the
    clock's timers and the sound server about as much as it delays this one, so a timing limit
    widened by what this probe saw around the moment holds on a loaded machine and stays tight
    on a quiet one."""

    STEP = 0.05

    def __init__(self):
        self._seen = []  # (monotonic target, lateness in s)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()

    def _run(self):
        target = time.monotonic()
        while not self._stop.is_set():
            target += self.STEP
            time.sleep(max(0.0, target - time.monotonic()))
            now = time.monotonic()
            self._seen.append((target, now - target))
            target = max(target, now - self.STEP)  # after a long stall, do not replay the missed steps

    def worst_ms(self, around, before=1.5, after=1.0):
        """The longest lateness seen from `before` s ahead of the monotonic moment `around` to
        `after` s past it."""
        return 1000 * max((late for t, late in self._seen if around - before <= t <= around + after), default=0.0)


def _envelope(samples):
    return [math.sqrt(sum(x * x for x in samples[i:i + FRAME]) / FRAME)
            for i in range(0, len(samples) - FRAME + 1, FRAME)]


def _mono(path, workdir):
    """A clip as 22,050 Hz mono samples."""
    out = os.path.join(workdir, os.path.basename(path) + ".raw")
    subprocess.run(["sox", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r", str(RATE),
                    out, "remix", "1"], check=True)
    with open(out, "rb") as f:
        return array.array("h", f.read())


def clip_envelope(path, workdir):
    return _envelope(_mono(path, workdir))


def recording_envelope(path):
    with open(path, "rb") as f:
        data = f.read()
    return _envelope(array.array("h", data[:len(data) // 2 * 2]))


def find(rec_env, clip_env, lo_ms=0, hi_ms=None):
    """(onset in ms, normalised correlation) of the best match of a clip's loudness envelope."""
    n = len(clip_env)
    cm = sum(clip_env) / n
    cd = math.sqrt(sum((x - cm) ** 2 for x in clip_env)) or 1
    hi = len(rec_env) - n if hi_ms is None else min(len(rec_env) - n, hi_ms // 10)
    best = (-2.0, 0)
    for off in range(max(0, lo_ms // 10), hi + 1):
        seg = rec_env[off:off + n]
        sm = sum(seg) / n
        sd = math.sqrt(sum((x - sm) ** 2 for x in seg)) or 1
        r = sum((a - sm) * (b - cm) for a, b in zip(seg, clip_env)) / (sd * cd)
        if r > best[0]:
            best = (r, off)
    return best[1] * 10, best[0]
