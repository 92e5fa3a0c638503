"""What the benchmarks read of a running process from /proc, and how they start and stop one."""
import glob
import signal
import subprocess
import time


def mem(pid):
    """Memory in MiB: "anon" (anonymous pages, what the kernel can neither drop nor share with
    another process), "pss" (every page shared among the processes that map it) and "rss" (for
    reference only: it counts clean, shared page cache that the kernel drops at will)."""
    keys = {"Anonymous": "anon", "Pss": "pss", "Rss": "rss"}
    out = dict.fromkeys(keys.values(), 0.0)
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            k, v = line.split(":", 1)
            if k in keys:
                out[keys[k]] = int(v.split()[0]) / 1024
    return out


def cpu_seconds(pid):
    """CPU time of the live threads, to the nanosecond: /proc/PID/stat counts in clock ticks,
    too coarse for a clock that runs a millisecond a second."""
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread ended while we looked
    return total / 1e9


def switches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread ended while we looked
    return total


def first_window(d, argv, title, env=None, mapwatch=None):
    """Starts a program; returns it and the ms until its window, titled by the anchored regex
    `title` ("^name$"), was viewable. With `mapwatch` (built in the build folder) the moment comes
    from the X server's own map events; without it xdotool looks every few ms, each look a
    process start beside the one being timed."""
    if mapwatch:
        watch = subprocess.Popen([mapwatch, title.removeprefix("^").removesuffix("$")], env=d.env,
                                 stdout=subprocess.PIPE, text=True)
        if watch.stdout.readline().strip() != "ready":
            raise SystemExit("mapwatch did not start")
        t0 = time.monotonic_ns()
        proc = d.spawn(argv, env=env)
        try:
            out, _ = watch.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            watch.kill()
            raise SystemExit(f"{title}: no window")
        return proc, (int(out) - t0) / 1e6
    t0 = time.monotonic()
    proc = d.spawn(argv, env=env)
    while not d.windows(title):
        if time.monotonic() - t0 > 30:
            raise SystemExit(f"{title}: no window")
        time.sleep(0.005)
    return proc, (time.monotonic() - t0) * 1000


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
