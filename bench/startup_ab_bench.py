#!/usr/bin/env python3
"""Start-up of two builds of the program side by side, alternating in one
run, for what a change does to the start (for example, which libraries the
program loads): the time from starting each until its launcher page has
loaded and asked for its configuration, and, finer, until it ends without a
display (its libraries loaded and its start-up sequence run, up to the
window it cannot open). Prints each with its spread and the ratio of the
second to the first, per round.

Both builds need deployment values pointing at the stand-in services on port
80 (tools/standin/configure.sh)."""

import argparse
import os
import resource
import shutil
import subprocess
import tempfile
import time

from compare import print_comparison, print_load
from harness import Display
from standin import StandIn
from startup_bench import measure


def without_display(program, home):
    """Milliseconds from starting `program` until it ends for want of a
    display (it aborts, so no core file is written)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, APPDATA=os.path.join(home, "appdata"), XDG_CONFIG_HOME=os.path.join(home, "config"))
    started = time.monotonic()
    subprocess.run([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0)))
    return 1000 * (time.monotonic() - started)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first", help="the anchor: the program as it was")
    parser.add_argument("second", help="the program as changed")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--headless-runs", type=int, default=200)
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="kov-bench-")
    print_load("before")
    try:
        headless = {"first": [], "second": []}
        for _ in range(args.headless_runs):
            headless["first"].append(without_display(args.first, home))
            headless["second"].append(without_display(args.second, home))
    finally:
        shutil.rmtree(home, True)
    print("first: %s\nsecond: %s" % (args.first, args.second))
    print("until the end without a display:")
    print_comparison(headless, "ms", anchor="first")

    display = Display()
    server = StandIn(port=80).start()
    try:
        # One unmeasured start of each warms the disk cache.
        measure(display, server, [args.first])
        measure(display, server, [args.second])
        times = {"first": [], "second": []}
        for _ in range(args.runs):
            times["first"].append(measure(display, server, [args.first]))
            times["second"].append(measure(display, server, [args.second]))
    finally:
        server.stop()
        display.close()

    print_load("after")
    print("until the launcher page asks for its configuration:")
    print_comparison(times, "ms", anchor="first")


if __name__ == "__main__":
    main()
