#!/usr/bin/env python3
"""Command round-trip benchmark: a page makes 2000 command calls one after the
other (after a warm-up) and times them, in the program (get_tauri_key through
the framework's bridge, access decision and dispatcher) and, alternating with
it, in a bare WebKitGTK window whose message handler answers at once (the
floor). Prints the median time per call and the ratio."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Display, wait_for  # noqa: E402


def measure(display, command):
    home = tempfile.mkdtemp(prefix="kov-bench-")
    env = dict(display.env, APPDATA=os.path.join(home, "roaming"), XDG_DATA_HOME=os.path.join(home, "local"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: display.windows_matching("^done "), "the round trips", timeout=120)[0]
        _, calls, milliseconds = display.title(window).split()
        return float(milliseconds) * 1000 / int(calls)
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    program = [os.path.join(args.build, "bench", "kovdesk_roundtrip")]
    bare = [os.path.join(args.build, "bench", "bare_webview"), os.path.join(HERE, "roundtrip")]
    display = Display()
    times = {"kovdesk": [], "bare": []}
    try:
        for _ in range(args.runs):
            times["kovdesk"].append(measure(display, program))
            times["bare"].append(measure(display, bare))
    finally:
        display.close()

    for name, values in times.items():
        print("%-8s median %6.1f us per call  (min %6.1f, max %6.1f, %d runs)" % (
            name, statistics.median(values), min(values), max(values), len(values)))
    print("ratio    %.2f" % (statistics.median(times["kovdesk"]) / statistics.median(times["bare"])))


if __name__ == "__main__":
    main()
