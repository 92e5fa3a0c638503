#!/usr/bin/python3
"""Horavox side by side with a bare translucent Qt 6 clock and xclock on one private desktop.

All three run at once on one Xvfb desktop with a window manager, a compositor and a session bus
(as a desktop session has); each figure is printed with its ratio to the yardstick it is judged
against:

- shown second: when each window receives the drawing of a new second, seen from outside
  (XDamage events, stamped by the X server in whole ms) against the wall-clock second, at most;
  median / p95 / max
  on a quiet machine, and the median under `stress-ng --cpu 2` (ratio to xclock's)
- first window (ms until the X server reports the window viewable, median of fifteen starts,
  the programs in turn),
  anonymous memory and PSS (MiB; mapped files are clean, shared page cache and do not count), CPU s
  and wake-ups per idle minute (ratios to the bare Qt clock), medians over the idle windows
- the colour key on and the settings window open as callgrind instructions per tick, against
  horavox's plain clock under callgrind on the same desktop (counts that the machine's load cannot
  move); the pointer away from every window
- the full-hour clip: horavox started under faketime a few seconds before 12:59:59 as the first
  sound of its run, the sound server's null sink recorded, and the clip's onset found to the
  sample; quiet and under `stress-ng --cpu 2`, with the recordings that have an audible gap

Budgets (the last column): shown second no later than xclock's (median) and <= 5 / 10 ms (median /
p95) quiet; first window <= 1.05 x the bare Qt clock; anonymous memory <= 1.75 x the bare Qt
clock's; idle CPU <= 1.1 x; colour key <= 1.7 x and settings window open <= 2 x the plain clock's
instructions per tick; full-hour clip within 30 ms of hh:59:59 (median), no audible gap under load.

usage: bench/sidebyside.py [BUILD_DIR] [--horavox PATH] [--quick] [--windows N] [--seconds S]
                           [--onsets N] [--no-sound] [--ticks N] [--only onsets|callgrind]
BUILD_DIR holds minimalclock, damagewatch and mapwatch (default build/); --horavox measures another
binary (an older build, say) with the same yardsticks.
"""
import argparse
import array
import calendar
import datetime
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "voice"))
from desktop import Desktop, faked_time, faketime_available, set_keys  # noqa: E402
import soundcapture as sc  # noqa: E402
from procstat import cpu_seconds, first_window, mem, stop, switches  # noqa: E402

HORAVOX_TITLE = "^语音报时$"


def idle_cost(procs, seconds):
    """{name: (CPU s, wake-ups)} per minute over `seconds`."""
    before = {n: (cpu_seconds(p.pid), switches(p.pid)) for n, p in procs.items()}
    time.sleep(seconds)
    per_min = 60.0 / seconds
    return {n: ((cpu_seconds(p.pid) - before[n][0]) * per_min, (switches(p.pid) - before[n][1]) * per_min)
            for n, p in procs.items()}


# -- windows ----------------------------------------------------------------------------------
class DamageLog:
    """damagewatch over some windows; lags of the first drawing in each wall-clock second."""

    def __init__(self, d, exe, windows):
        self.events = []  # (window, server ns, received ns)
        self.proc = subprocess.Popen([exe] + [str(w) for w in windows], env=d.env, stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise SystemExit("damagewatch did not start")
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.proc.stdout:
            w, server, received = line.split()
            self.events.append((int(w), int(server), int(received)))

    def lags(self, window, t0, t1):
        """ms after the second boundary of the first drawing in each whole second in [t0, t1), at
        most: the server cuts its stamps to whole milliseconds, so a drawing came up to one after
        its stamp. Taken from the stamp itself, a drawing in the first millisecond of a second
        could count as the last of the one before, 999 ms late."""
        firsts = {}
        for w, server, _ in list(self.events):
            latest = server + 1_000_000
            if w != window or not (t0 * 1e9 <= latest < t1 * 1e9):
                continue
            sec = latest // 1_000_000_000
            firsts.setdefault(sec, latest)
        return sorted((ns - sec * 1_000_000_000) / 1e6 for sec, ns in firsts.items())

    def close(self):
        stop(self.proc)


def pct(values, p):
    if not values:
        return float("nan")
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p / 100 * (len(v) - 1))))]


# -- the full-hour clip -----------------------------------------------------------------------
def clip_samples(n, workdir):
    return sc._mono(os.path.join(ROOT, "resources", "clips", f"{n:02d}.wav"), workdir)


def onset_run(horavox, workdir, loaded):
    """Runs horavox from 12:59:55 (faked) as the first sound of its run; returns (ms of the clip's
    first sample after 12:59:59, whether the recording has an audible gap, match score)."""
    tmp = tempfile.mkdtemp(dir=workdir)
    prog = os.path.join(tmp, "prog")
    os.makedirs(prog)
    shutil.copy(horavox, os.path.join(prog, "horavox"))
    shutil.copy(os.path.join(ROOT, "resources", "install.ini"), prog)
    stress = subprocess.Popen(["stress-ng", "--cpu", "2", "--quiet"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL) if loaded else None
    try:
        with sc.PrivatePulse(tmp) as pulse:
            env = dict(pulse.env, TZ="Asia/Shanghai", QT_QPA_PLATFORM="offscreen", FAKETIME_DONT_FAKE_MONOTONIC="1")
            moment = calendar.timegm(datetime.datetime(2024, 5, 1, 12, 59, 59).timetuple()) - 8 * 3600
            offset = moment - 4.0 - time.time()
            moment_real = moment - offset
            # Where the recording stands against the wall clock: the file grows in bursts, so the
            # sample that lags least tells it best.
            stand = []
            err = open(os.path.join(workdir, "onset-stderr.txt"), "w")
            proc = subprocess.Popen([os.path.join(prog, "horavox")], env=faked_time(f"{offset:+.3f}", env),
                                    stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
            try:
                # Up to 12:59:59, the whole clip and a margin.
                end = time.time() + 4 + len(clip_samples(29, tmp)) / sc.RATE + 2
                while time.time() < end:
                    t = time.time()
                    stand.append(t - os.path.getsize(pulse.recording) / (2 * sc.RATE))
                    time.sleep(0.002)
            finally:
                os.killpg(proc.pid, signal.SIGTERM)
                proc.wait(10)
                err.close()
        start_real = min(stand)  # wall-clock time of the recording's first sample
        with open(pulse.recording, "rb") as f:
            data = f.read()
        rec = array.array("h", data[:len(data) // 2 * 2])
        clip = clip_samples(29, tmp)
        coarse, score = sc.find(sc._envelope(rec), sc._envelope(clip))
        # To the sample: the clip's first 50 ms against the recording around the coarse match.
        head = clip[:sc.RATE // 20]
        c0 = coarse * sc.RATE // 1000
        best, best_at = -1.0, c0
        for at in range(max(0, c0 - sc.RATE // 50), min(len(rec) - len(head), c0 + sc.RATE // 50)):
            seg = rec[at:at + len(head)]
            num = sum(a * b for a, b in zip(seg, head))
            den = math.sqrt(sum(a * a for a in seg) * sum(b * b for b in head)) or 1
            if num / den > best:
                best, best_at = num / den, at
        onset_ms = (start_real + best_at / sc.RATE - moment_real) * 1000
        # A gap: a 10 ms stretch where the clip is loud and the recording is not.
        rec_env = sc._envelope(rec[best_at:best_at + len(clip)])
        clip_env = sc._envelope(clip)
        scale = (sum(rec_env) / sum(clip_env)) if sum(clip_env) else 1
        loud = max(clip_env) * 0.1
        gap = any(c > loud and r < 0.3 * scale * c for r, c in zip(rec_env, clip_env))
        return onset_ms, gap, score
    finally:
        if stress:
            stress.send_signal(signal.SIGTERM)
            stress.wait()
        shutil.rmtree(tmp, ignore_errors=True)


# -- instructions per tick ---------------------------------------------------------------------
def menu_settings(d, timeout):
    """Opens the settings window through the clock's menu, waiting as long as a clock under
    callgrind needs (each step is some fifty times slower there)."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        d.run(["xdotool", "mousemove", "700", "60", "click", "3"])
        time.sleep(4)
        d.run(["xdotool", "mousemove", "740", "70", "click", "1"])
        end = time.monotonic() + 20
        while time.monotonic() < end:
            if d.windows("^设置$"):
                return True
            time.sleep(0.5)
    return False


def callgrind_per_tick(d, prog, mode, ticks, workdir):
    """Instructions per tick of horavox under callgrind in `mode` ("plain", "colour key",
    "settings"): counted from zero after the window has settled, over `ticks` seconds."""
    set_keys(prog, 背景透明="开" if mode == "colour key" else "关")
    out = os.path.join(workdir, f"cg-{mode.replace(' ', '-')}")
    os.makedirs(out, exist_ok=True)
    proc = d.spawn(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/cg.%p",
                    os.path.join(prog, "horavox")])
    try:
        d.wait_window(HORAVOX_TITLE, timeout=180)
        time.sleep(8)
        if mode == "settings" and not menu_settings(d, 180):
            return float("nan")
        d.run(["xdotool", "mousemove", "0", "799"])
        time.sleep(8)
        subprocess.run(["callgrind_control", "--zero", str(proc.pid)], env=d.env, capture_output=True, check=True)
        t0 = time.monotonic()
        time.sleep(ticks)
        subprocess.run(["callgrind_control", "--dump", str(proc.pid)], env=d.env, capture_output=True, check=True)
        elapsed = time.monotonic() - t0
        dumps = sorted((f for f in os.listdir(out) if f.startswith(f"cg.{proc.pid}.")),
                       key=lambda f: os.path.getmtime(os.path.join(out, f)))
        if not dumps:
            return float("nan")
        with open(os.path.join(out, dumps[-1])) as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1]) / elapsed
        return float("nan")
    finally:
        stop(proc)


# -- the run ----------------------------------------------------------------------------------
def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    ap.add_argument("--horavox", help="the horavox binary to measure (default: BUILD_DIR/horavox)")
    ap.add_argument("--quick", action="store_true", help="two 15-s windows, three starts, one repeat of the rest")
    ap.add_argument("--windows", type=int, default=5, help="idle windows (default 5)")
    ap.add_argument("--seconds", type=float, default=60, help="length of each window (default 60)")
    ap.add_argument("--onsets", type=int, default=5, help="recordings of the full-hour clip, quiet and loaded")
    ap.add_argument("--no-sound", action="store_true", help="leave out the full-hour clip")
    ap.add_argument("--ticks", type=int, default=30, help="seconds counted under callgrind per mode (default 30)")
    ap.add_argument("--only", choices=("onsets", "callgrind"), help="measure only this part")
    args = ap.parse_args()
    if args.quick:
        args.windows, args.seconds, args.onsets, args.ticks = 2, 15, 2, 15
    build = os.path.abspath(args.build)
    horavox = os.path.abspath(args.horavox or os.path.join(build, "horavox"))
    mini = [os.path.join(build, "minimalclock"), "--translucent", "--at", "60,450"]
    xclock = ["xclock", "-digital", "-update", "1", "-geometry", "+700+450"]
    for tool in ("xclock", "stress-ng", "xdotool", "valgrind", "callgrind_control"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing (x11-apps, stress-ng, xdotool, valgrind)")
    hv, bq, xc = "horavox", "bare Qt", "xclock"
    results = {}

    if args.only is None:
        results.update(side_by_side(args, build, horavox, mini, xclock))
    if args.only in (None, "callgrind"):
        work = tempfile.mkdtemp(prefix="horavox-bench-")
        try:
            with Desktop(horavox, session_bus=True) as d:
                prog = d.program_dir()
                results["ipt"] = {m: callgrind_per_tick(d, prog, m, args.ticks, work)
                                  for m in ("plain", "colour key", "settings")}
                print("  instructions per tick: " + ", ".join(f"{m} {v:,.0f}" for m, v in results["ipt"].items()),
                      file=sys.stderr, flush=True)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    onsets = {}
    if args.only in (None, "onsets") and not args.no_sound and sc.available() and faketime_available():
        work = tempfile.mkdtemp(prefix="horavox-bench-")
        try:
            for cond in ("quiet", "loaded"):
                onsets[cond] = [onset_run(horavox, work, cond == "loaded") for _ in range(args.onsets)]
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def ratio(a, b):
        return a / b if b else float("nan")

    def verdict(ok):
        return "✓" if ok else "✗"

    print(f"\nside by side, {args.windows} × {args.seconds:.0f} s idle windows\n")
    print("| figure | horavox | bare Qt clock | xclock | ratio | budget |")
    print("|---|---|---|---|---|---|")
    if "lags" in results:
        lags, loaded, fw, mems, cpu, wake = (results[k] for k in ("lags", "loaded", "fw", "mems", "cpu", "wake"))

        def lagcell(v):
            return f"{pct(v, 50):.1f} / {pct(v, 95):.1f} / {max(v):.1f}" if v else "—"
        lag_ok = pct(lags[hv], 50) <= pct(lags[xc], 50) and pct(lags[hv], 50) <= 5 and pct(lags[hv], 95) <= 10
        print(f"| shown second, ms after the real one (at most), quiet: median / p95 / max | {lagcell(lags[hv])} | "
              f"{lagcell(lags[bq])} (free-running) | {lagcell(lags[xc])} | "
              f"median {ratio(pct(lags[hv], 50), pct(lags[xc], 50)):.2f}× xclock's | "
              f"≤ xclock's, ≤ 5 / 10 {verdict(lag_ok)} |")
        print(f"| same under `stress-ng --cpu 2` (median / p95) | {pct(loaded[hv], 50):.1f} / {pct(loaded[hv], 95):.1f} | "
              f"{pct(loaded[bq], 50):.1f} / {pct(loaded[bq], 95):.1f} | {pct(loaded[xc], 50):.1f} / {pct(loaded[xc], 95):.1f} | "
              f"{ratio(pct(loaded[hv], 50), pct(loaded[xc], 50)):.2f}× xclock's | |")
        r = ratio(fw[hv], fw[bq])
        print(f"| first window, ms | {fw[hv]:.0f} | {fw[bq]:.0f} | {fw[xc]:.0f} | {r:.2f}× bare Qt | "
              f"≤ 1.05× {verdict(r <= 1.05)} |")
        r = ratio(mems[hv]["anon"], mems[bq]["anon"])
        print(f"| anonymous memory / PSS, MiB | {mems[hv]['anon']:.1f} / {mems[hv]['pss']:.1f} | "
              f"{mems[bq]['anon']:.1f} / {mems[bq]['pss']:.1f} | {mems[xc]['anon']:.1f} / {mems[xc]['pss']:.1f} | "
              f"{r:.2f}× / {ratio(mems[hv]['pss'], mems[bq]['pss']):.2f}× bare Qt | anonymous ≤ 1.75× {verdict(r <= 1.75)} |")
        r = ratio(cpu[hv], cpu[bq])
        print(f"| CPU s / wake-ups per idle minute | {cpu[hv]:.3f} / {wake[hv]:.0f} | {cpu[bq]:.3f} / {wake[bq]:.0f} | "
              f"{cpu[xc]:.3f} / {wake[xc]:.0f} | {r:.2f}× bare Qt CPU | ≤ 1.1× {verdict(r <= 1.1)} |")
    if "ipt" in results:
        ipt = results["ipt"]
        print(f"| instructions per tick, plain clock (callgrind) | {ipt['plain']:,.0f} | | | | |")
        for mode, budget in (("colour key", 1.7), ("settings", 2.0)):
            r = ratio(ipt[mode], ipt["plain"])
            name = "colour key on" if mode == "colour key" else "settings window open"
            print(f"| {name}, instructions per tick | {ipt[mode]:,.0f} | | | {r:.2f}× plain | "
                  f"≤ {budget}× {verdict(r <= budget)} |")
    for cond in ("quiet", "loaded"):
        if cond in onsets:
            v = onsets[cond]
            cells = ", ".join(f"{o:+.0f}" for o, _, _ in v)
            med = statistics.median(o for o, _, _ in v)
            print(f"| full-hour clip onset after 12:59:59, first sound of the run, {cond}, ms | {cells} | | | "
                  f"median {med:+.0f}; match {min(s for _, _, s in v):.3f}+ | within ±30 {verdict(abs(med) <= 30)} |")
    if "loaded" in onsets:
        v = onsets["loaded"]
        gaps = sum(g for _, g, _ in v)
        print(f"| recordings with an audible gap under `stress-ng --cpu 2` | {gaps} of {len(v)} | | | | "
              f"0 {verdict(gaps == 0)} |")


def side_by_side(args, build, horavox, mini, xclock):
    """The three programs at once on one desktop: first window, memory, idle cost, shown second."""
    # A desktop session always has a session bus; without one, libdbus would start a bus for
    # the clock's first accessibility and tray calls, a cost no user's start pays.
    with Desktop(horavox, session_bus=True) as d:
        prog = d.program_dir()
        hv_argv = [os.path.join(prog, "horavox")]
        progs = {"horavox": (hv_argv, HORAVOX_TITLE), "bare Qt": (mini, "^minimalclock$"),
                 "xclock": (xclock, "^xclock$")}

        # First window, one program at a time on an otherwise idle desktop.
        mapwatch = os.path.join(build, "mapwatch")
        firsts = {n: [] for n in progs}
        # A start varies by some milliseconds on a virtual machine; fifteen keep the median steady.
        for _ in range(3 if args.quick else 15):
            for n, (argv, title) in progs.items():
                time.sleep(1)
                p, ms = first_window(d, argv, title, mapwatch=mapwatch)
                firsts[n].append(ms)
                stop(p)
        fw = {n: statistics.median(v) for n, v in firsts.items()}

        procs = {}
        for n, (argv, title) in progs.items():
            procs[n], _ = first_window(d, argv, title)
        wins = {n: int(d.wait_window(title)) for n, (_, title) in progs.items()}
        watch = DamageLog(d, os.path.join(build, "damagewatch"), wins.values())
        time.sleep(3)
        mems = {n: mem(p.pid) for n, p in procs.items()}

        # Idle windows, quiet.
        costs, lags = [], {n: [] for n in progs}
        for _ in range(args.windows):
            t0 = time.time()
            costs.append(idle_cost(procs, args.seconds))
            t1 = time.time()
            for n in progs:
                lags[n] += watch.lags(wins[n], t0, t1)
        cpu = {n: statistics.median(c[n][0] for c in costs) for n in progs}
        wake = {n: statistics.median(c[n][1] for c in costs) for n in progs}

        # One window under load.
        stress = subprocess.Popen(["stress-ng", "--cpu", "2", "--quiet"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        time.sleep(1)
        t0 = time.time()
        time.sleep(args.seconds)
        t1 = time.time()
        stress.send_signal(signal.SIGTERM)
        stress.wait()
        loaded = {n: watch.lags(wins[n], t0, t1) for n in progs}
        watch.close()
        for p in procs.values():
            stop(p)
    return dict(lags=lags, loaded=loaded, fw=fw, mems=mems, cpu=cpu, wake=wake)


if __name__ == "__main__":
    main()
