#!/usr/bin/python3
"""Start-up and idle cost of horavox with a large install.ini, beside the default file.

Program folders on one private virtual desktop: the default install.ini; the default
plus 50 MiB of further keys in its section (the section every key is read from), in GBK and
again in UTF-8; the default with a 30 MiB memo line; the default with the 10 KiB of that memo the clock shows (the
read limit), which tells drawing the memo from reading the file. Each is started --starts times in turn (interleaved, so load on the
machine spreads evenly) and the time to its first window is taken; then all run side by
side and their CPU time over an idle stretch is compared.
Budget: the 50 MiB file shows its first window within 1 s of the default file's time and costs
no more CPU per idle minute than the default file; the 30 MiB memo line shows a window at all.

usage: bench/largeini.py [BUILD_DIR] [--idle SECONDS] [--starts N]
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import DEFAULT_INI, Desktop  # noqa: E402
from procstat import cpu_seconds, stop  # noqa: E402

TITLE = "^语音报时$"
MIB = 1024 * 1024


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def make_files(tmp):
    with open(DEFAULT_INI, "rb") as f:
        default = f.read()
    many = os.path.join(tmp, "many-keys.ini")
    with open(many, "wb") as f:
        # The keys go inside the section the program reads, before its trailing blank lines.
        head, sep, tail = default.partition(b"\r\n\r\n")
        f.write(head + b"\r\n")
        line = "填充{:08d}=一些别的程序留下的文字 some other text 0123456789\r\n"
        written, i = len(head), 0
        while written < 50 * MIB:
            b = line.format(i).encode("gbk")
            f.write(b)
            written += len(b)
            i += 1
        f.write(b"\r\n" + tail)
    memo = os.path.join(tmp, "memo-line.ini")
    with open(memo, "wb") as f:
        key = "备忘录=".encode("gbk")
        start = default.index(key) + len(key)
        end = default.index(b"\r\n", start)
        f.write(default[:start] + "很长的备忘录".encode("gbk") * (30 * MIB // 12) + default[end:])
    # What the clock shows of the long memo (the read limit's worth): tells drawing it from reading it.
    shown = os.path.join(tmp, "memo-shown.ini")
    with open(shown, "wb") as f:
        f.write(default[:start] + "很长的备忘录".encode("gbk") * (10239 // 12) + default[end:])
    # The same keys as a Linux editor saves them: UTF-8 with a byte-order mark.
    many_utf8 = os.path.join(tmp, "many-keys-utf8.ini")
    with open(many, "rb") as src, open(many_utf8, "wb") as f:
        f.write(b"\xef\xbb\xbf" + src.read().decode("gbk").encode("utf-8"))
    return {"default": DEFAULT_INI, "50 MiB of keys": many, "50 MiB UTF-8": many_utf8, "30 MiB memo": memo,
            "10 KiB memo": shown}


def start(d, prog, name, i):
    runtime = os.path.join(d.tmp, f"runtime-{name.replace(' ', '_')}-{i}")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return d.start_clock(prog, env={"XDG_RUNTIME_DIR": runtime})


def wait_windows(d, count, timeout=120):
    t0 = time.monotonic()
    while len(d.windows(TITLE)) < count:
        if time.monotonic() - t0 > timeout:
            raise SystemExit(f"no window after {timeout} s")
        time.sleep(0.005)
    return time.monotonic() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    ap.add_argument("--idle", type=float, default=60.0)
    ap.add_argument("--starts", type=int, default=5)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    with Desktop(os.path.join(build, "horavox")) as d:
        files = make_files(d.tmp)
        progs = {name: d.program_dir(f"prog{i}", ini) for i, (name, ini) in enumerate(files.items())}
        first = {name: [] for name in progs}
        for i in range(args.starts):
            for name, prog in progs.items():
                proc = start(d, prog, name, i)
                first[name].append(wait_windows(d, 1) * 1000)
                stop(proc)
                while d.windows(TITLE):
                    time.sleep(0.01)
        procs = {name: start(d, prog, name, "idle") for name, prog in progs.items()}
        wait_windows(d, len(procs))
        time.sleep(5)
        cpu0 = {name: cpu_seconds(p.pid) for name, p in procs.items()}
        time.sleep(args.idle)
        per_min = 60.0 / args.idle
        print(f"{'install.ini':16}{'size MiB':>9}{'first window ms (median, all)':>34}{'CPU s/idle min':>16}{'RSS MiB':>9}")
        for name, p in procs.items():
            size = os.path.getsize(files[name]) / MIB
            cpu = (cpu_seconds(p.pid) - cpu0[name]) * per_min
            runs = " ".join(f"{t:.0f}" for t in first[name])
            print(f"{name:16}{size:9.1f}{statistics.median(first[name]):10.0f} ({runs}){'':>2}{cpu:14.2f}{rss_mib(p.pid):9.1f}")
        base = statistics.median(first["default"])
        for name in ("50 MiB of keys", "50 MiB UTF-8", "30 MiB memo"):
            extra = statistics.median(first[name]) - base
            print(f"budget: {name} first window {extra:+.0f} ms beside the default file (at most +1000): "
                  + ("ok" if extra <= 1000 else "OVER"))
        for p in procs.values():
            stop(p)


if __name__ == "__main__":
    main()
