#!/usr/bin/python3
"""Footprint of horavox beside a minimal Qt 6 frameless clock, on one private virtual desktop.

Prints, for both: time to first window, resident and private (USS) memory after start-up, and
CPU seconds and wake-ups (context switches of all threads) over an idle stretch.
Budgets: RSS <= 40 MiB, USS <= 12 MiB, <= 0.2 CPU s and <= 360 wake-ups per idle minute,
first window <= 150 ms.

usage: bench/footprint.py [BUILD_DIR] [--idle SECONDS] [--tick-log]
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402
from procstat import cpu_seconds, first_window, mem, switches  # noqa: E402

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    ap.add_argument("--idle", type=float, default=60.0)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    with Desktop(os.path.join(build, "horavox")) as d:
        prog = d.program_dir()
        rows = {}
        mapwatch = os.path.join(build, "mapwatch")
        clock, t_clock = first_window(d, [os.path.join(prog, "horavox")], "^语音报时$", mapwatch=mapwatch)
        mini, t_mini = first_window(d, [os.path.join(build, "minimalclock")], "^minimalclock$", mapwatch=mapwatch)
        time.sleep(3)
        for name, proc, t in (("horavox", clock, t_clock), ("minimalclock", mini, t_mini)):
            rss, uss = mem(proc.pid)
            rows[name] = dict(first_window_ms=t, rss_mib=rss, uss_mib=uss, cpu0=cpu_seconds(proc.pid),
                              sw0=switches(proc.pid), pid=proc.pid)
        time.sleep(args.idle)
        per_min = 60.0 / args.idle
        print(f"{'':14}{'first window':>14}{'RSS MiB':>10}{'USS MiB':>10}{'CPU s/min':>11}{'wake-ups/min':>14}")
        for name, r in rows.items():
            cpu = (cpu_seconds(r["pid"]) - r["cpu0"]) * per_min
            wk = (switches(r["pid"]) - r["sw0"]) * per_min
            print(f"{name:14}{r['first_window_ms']:>11.0f} ms{r['rss_mib']:>10.1f}{r['uss_mib']:>10.1f}{cpu:>11.2f}{wk:>14.0f}")


if __name__ == "__main__":
    main()
