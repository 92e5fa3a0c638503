#!/usr/bin/env python3
"""Rewrites docs/screenshot.png: the real program with its default settings on a private virtual
desktop (tests/e2e/desktop.py), cropped to the clock with a margin.

    tools/screenshot.py build/horavox
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from desktop import Desktop, wait_for  # noqa: E402

MARGIN = 24


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "horavox")
    out = os.path.join(ROOT, "docs", "screenshot.png")
    with Desktop(binary, tray=False) as d:
        prog = d.program_dir()
        d.start_clock(prog)
        win = d.wait_window("^语音报时$")
        wait_for(lambda: d.geometry(win) == (510, 10, 400, 110), what="clock at its place")
        time.sleep(2.0)  # a full second drawn, the compositor settled
        x, y, w, h = d.geometry(win)
        shot = d.screenshot()
        left, top = max(0, x - MARGIN), max(0, y - MARGIN)
        subprocess.run(["convert", shot, "-crop", f"{w + 2 * MARGIN}x{h + 2 * MARGIN}+{left}+{top}", "+repage",
                        "-strip", out], check=True)
    print(out)


if __name__ == "__main__":
    main()
