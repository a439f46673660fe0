#!/usr/bin/env python3
"""Start-up benchmark: time from starting a program until the launcher page
has loaded and asked for its configuration, for the program and, in the same
run and alternating with it, for a bare WebKitGTK window loading the same page
from a custom scheme (the floor). Prints the medians and their ratio.

Needs a build whose deployment values point at the stand-in services on port
80 (bench/run.sh makes one)."""

import argparse
import os
import time

from compare import print_comparison, print_load, running
from harness import Display
from standin import StandIn


def measure(display, server, command, timeout=60):
    while not server.requests.empty():
        server.requests.get()
    started = time.monotonic()
    with running(display, command):
        server.wait_request(lambda path: "kovconfig_" in path, timeout)
        return 1000 * (time.monotonic() - started)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    program = [os.path.join(args.build, "src", "startup", "kovdesk")]
    bare = [os.path.join(args.build, "bench", "bare_webview"), os.path.join(args.build, "dist")]
    display = Display()
    server = StandIn(port=80).start()
    print_load("before")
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

    print_load("after")
    print_comparison(times, "ms")


if __name__ == "__main__":
    main()
