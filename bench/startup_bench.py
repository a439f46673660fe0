#!/usr/bin/env python3
"""Start-up benchmark: time from starting a program until the launcher page
has loaded and asked for its configuration, for the program and, in the same
run and alternating with it, for a bare WebKitGTK window loading the same page
from a custom scheme (the floor). Prints the medians and their ratio.

Needs a build whose deployment values point at the stand-in services on port
80 (bench/run.sh makes one)."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Display  # noqa: E402
from standin import StandIn  # noqa: E402


def measure(display, server, command, timeout=60):
    home = tempfile.mkdtemp(prefix="kov-bench-")
    env = dict(display.env, APPDATA=os.path.join(home, "roaming"), XDG_DATA_HOME=os.path.join(home, "local"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
    while not server.requests.empty():
        server.requests.get()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        server.wait_request(lambda path: "kovconfig_" in path, timeout)
        return time.monotonic() - started
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    program = [os.path.join(args.build, "src", "main", "kovdesk")]
    bare = [os.path.join(args.build, "bench", "bare_webview"), os.path.join(args.build, "dist")]
    display = Display()
    server = StandIn(port=80).start()
    try:
        # One unmeasured start of each warms the disk cache.
        measure(display, server, program)
        measure(display, server, bare)
        times = {"kovdesk": [], "bare": []}
        for _ in range(args.runs):
            times["kovdesk"].append(measure(display, server, program))
            times["bare"].append(measure(display, server, bare))
    finally:
        server.stop()
        display.close()

    for name, values in times.items():
        print("%-8s median %6.1f ms  (min %6.1f, max %6.1f, %d runs)" % (
            name, 1000 * statistics.median(values), 1000 * min(values), 1000 * max(values), len(values)))
    print("ratio    %.2f" % (statistics.median(times["kovdesk"]) / statistics.median(times["bare"])))


if __name__ == "__main__":
    main()
