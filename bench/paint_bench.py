#!/usr/bin/env python3
"""Paint benchmark: time from starting a program until the launcher's buttons
are painted on the screen, for the program, a bare WebKitGTK window and a
Chromium app window on the same built page, each with a fresh home and with
a home used again, in interleaved rounds; then, with the launcher open, the
CPU use of its animation and the memory of each process tree.

"Painted" is read from the screen itself (tools/screen/launcher_painted.py):
the first grab that shows the management button's white bar with its blue
text. That is what a user sees, it needs no change to the page, and every
contender is judged by the same pixels; the grabs come every ~20 ms, which
bounds the resolution alike for all.

Needs a build whose deployment values point at the stand-in services on port
80 (bench/run.sh makes one) and Debian's chromium (bench/setup.sh)."""

import argparse
import functools
import os
import sys
import shutil
import tempfile
import threading
import time
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from compare import HERE, print_comparison, print_load, running
from harness import Display, wait_for
from standin import StandIn

sys.path.insert(0, os.path.join(HERE, "..", "tools", "screen"))
from launcher_painted import Screen, buttons_painted  # noqa: E402

WINDOW = (900, 600)  # the launcher window's size, given to the others too
SETTLE = 3  # seconds after the paint before the steady state is measured
CHROMIUM_OFFLINE = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--no-default-browser-check", "--password-store=basic"]


class QuietHandler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_page(dist):
    """The built page over http on a free port of 127.0.0.1, for Chromium."""
    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=dist))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def contenders(build, page_address):
    program = [os.path.join(build, "src", "startup", "kovdesk")]
    bare = [os.path.join(build, "bench", "bare_webview"), os.path.join(build, "dist")]

    def chromium(home):
        args = ["chromium", "--app=" + page_address, "--user-data-dir=" + os.path.join(home, "chromium"),
                "--window-size=%d,%d" % WINDOW] + CHROMIUM_OFFLINE
        # Chromium refuses to start as root with its sandbox.
        return args + (["--no-sandbox"] if os.geteuid() == 0 else [])

    return {"kovdesk": program, "bare": bare, "chromium": chromium}


def time_to_paint(display, screen, command, home, timeout=60):
    wait_for(lambda: not buttons_painted(screen.grab()), "a screen without a launcher")
    started = time.monotonic()
    with running(display, command, home) as program:
        while time.monotonic() - started < timeout:
            if buttons_painted(screen.grab()):
                return 1000 * (time.monotonic() - started)
            if not program.running():
                raise RuntimeError("%s ended before painting: %s" % (command, program.wait()))
        raise TimeoutError("%s did not paint its buttons within %s s" % (command, timeout))


def session_processes(session):
    """pid -> the fields after the name in /proc/pid/stat, for every process
    of the session (a program and all it started)."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:
            found[pid] = fields
    return found


def cpu_ticks(processes):
    return {pid: int(fields[11]) + int(fields[12]) for pid, fields in processes.items()}


def pss_mib(processes):
    total = 0
    for pid in processes:
        try:
            with open("/proc/%s/smaps_rollup" % pid) as rollup:
                total += sum(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
        except OSError:
            continue
    return total / 1024


def steady_state(display, screen, command, home, window):
    """(CPU in % of one core over `window` seconds, memory in MiB) of the
    process tree once the launcher has painted and settled."""
    with running(display, command, home) as program:
        wait_for(lambda: buttons_painted(screen.grab()), "the launcher's buttons")
        time.sleep(SETTLE)
        session = program.process.pid
        before, started = cpu_ticks(session_processes(session)), time.monotonic()
        time.sleep(window)
        processes = session_processes(session)
        after, elapsed = cpu_ticks(processes), time.monotonic() - started
        ticks = sum(total - before.get(pid, 0) for pid, total in after.items())
        return 100 * ticks / os.sysconf("SC_CLK_TCK") / elapsed, pss_mib(processes)


def rotated(names, turn):
    """Each round starts with another contender, so none always goes first."""
    turn %= len(names)
    return names[turn:] + names[:turn]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--steady-runs", type=int, default=5)
    parser.add_argument("--steady-window", type=float, default=5, help="seconds of CPU measured per run")
    parser.add_argument("--steady-only", action="store_true",
                        help="only the open launcher's CPU and memory, without the paint rounds")
    args = parser.parse_args()

    page = serve_page(os.path.join(args.build, "dist"))
    programs = contenders(args.build, "http://127.0.0.1:%d/index.html" % page.server_address[1])
    display = Display("%dx%d" % (WINDOW[0] + 200, WINDOW[1] + 200))
    screen = Screen(display.name)
    server = StandIn(port=80).start()
    homes = {name: tempfile.mkdtemp(prefix="kov-bench-home-") for name in programs}
    paint = {"%s %s" % (name, kind): [] for kind in ("fresh", "reused") for name in programs}
    cpu = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    print_load("before")
    paint_runs = 0 if args.steady_only else args.runs
    try:
        # One unmeasured start of each warms the disk cache and the reused homes.
        for name, command in programs.items():
            time_to_paint(display, screen, command, homes[name])
        for round_ in range(paint_runs):
            for name in rotated(list(programs), round_):
                paint[name + " fresh"].append(time_to_paint(display, screen, programs[name], None))
                paint[name + " reused"].append(time_to_paint(display, screen, programs[name], homes[name]))
        for round_ in range(args.steady_runs):
            for name in rotated(list(programs), round_):
                percent, mib = steady_state(display, screen, programs[name], homes[name], args.steady_window)
                cpu[name].append(percent)
                memory[name].append(mib)
    finally:
        server.stop()
        page.shutdown()
        screen.close()
        display.close()
        for home in homes.values():
            shutil.rmtree(home, True)
    print_load("after")

    for kind in ("fresh", "reused") if paint_runs else ():
        print("\nFrom start until the buttons are painted, %s home (target: kovdesk/chromium at most %s):"
              % (kind, "1.1" if kind == "fresh" else "1.0"))
        print_comparison({name: paint["%s %s" % (name, kind)] for name in programs}, "ms", anchor="chromium")
    print("\nCPU of the open launcher, process tree, %g s windows (target: kovdesk/chromium at most 1.0):"
          % args.steady_window)
    print_comparison(cpu, "% of a core", anchor="chromium")
    print("\nMemory (PSS) of the open launcher's process tree (target: kovdesk/bare at most 1.0):")
    print_comparison({name: memory[name] for name in ("kovdesk", "bare")}, "MiB", anchor="bare")


if __name__ == "__main__":
    main()
