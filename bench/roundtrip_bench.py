#!/usr/bin/env python3
"""Command round-trip benchmark: a page makes 2000 command calls one after the
other (after a warm-up) and times them, in the program (get_tauri_key through
the framework's bridge, access decision and dispatcher) and, alternating with
it, in a bare WebKitGTK window whose message handler answers at once (the
floor). Prints the median time per call and the ratio."""

import argparse
import os

from compare import HERE, print_comparison, print_load, running
from harness import Display, wait_for


def measure(display, command):
    with running(display, command):
        window = wait_for(lambda: display.windows_matching("^done "), "the round trips", timeout=120)[0]
        _, calls, milliseconds = display.title(window).split()
        return float(milliseconds) * 1000 / int(calls)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--other", help="another build's kovdesk_roundtrip, measured alongside (say, before a change)")
    args = parser.parse_args()

    contenders = {
        "kovdesk": [os.path.join(args.build, "bench", "kovdesk_roundtrip")],
        "bare": [os.path.join(args.build, "bench", "bare_webview"), os.path.join(HERE, "roundtrip")],
    }
    if args.other:
        contenders["other kovdesk"] = [args.other]
    display = Display()
    times = {name: [] for name in contenders}
    print_load("before")
    try:
        for _ in range(args.runs):
            for name, command in contenders.items():
                times[name].append(measure(display, command))
    finally:
        display.close()

    print_load("after")
    print_comparison(times, "us per call")


if __name__ == "__main__":
    main()
