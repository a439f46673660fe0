"""What the benchmarks share: starting a program in a home folder of its own
on a benchmark display, and printing each contender beside the anchor."""

import os
import shutil
import signal
import statistics
import sys
import tempfile
from contextlib import contextmanager

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Program  # noqa: E402


@contextmanager
def running(display, command, home=None):
    """The program started from `command` (or from `command(home)`) in `home`,
    ended afterwards: asked to end first, so that a home used again finds a
    clean shutdown. Without `home` a new one is made and removed afterwards."""
    own_home = home is None
    if own_home:
        home = tempfile.mkdtemp(prefix="kov-bench-")
    args = command(home) if callable(command) else command
    program = Program(display, home, args[0], args[1:])
    try:
        yield program
    finally:
        if program.running():
            os.killpg(program.process.pid, signal.SIGTERM)
            try:
                program.process.wait(10)
            except Exception:
                pass
        program.stop()
        if own_home:
            shutil.rmtree(home, True)


def print_load(when):
    """The machine's load: the benchmarks share it with whatever else runs."""
    with open("/proc/loadavg") as loadavg:
        one, five, fifteen = loadavg.read().split()[:3]
    print("load %-6s %s %s %s (1, 5, 15 min) on %d cores" % (when, one, five, fifteen, os.cpu_count()))


def print_comparison(times, unit, anchor="bare"):
    """`times` maps each contender to its measurements in `unit`, taken in
    rounds (the i-th of each in the same round). Prints each contender's
    median and spread, then its ratio to `anchor`: the median of the
    per-round ratios, with their quartiles and extremes."""
    for name, values in times.items():
        print("%-22s median %8.1f %s  (q1 %8.1f, q3 %8.1f, min %8.1f, max %8.1f, %d runs)" % (
            name, statistics.median(values), unit, *quartiles(values), min(values), max(values), len(values)))
    for name, values in times.items():
        if name == anchor:
            continue
        ratios = [value / base for value, base in zip(values, times[anchor])]
        print("ratio %-16s %5.2f  (per round: q1 %.2f, q3 %.2f, min %.2f, max %.2f)" % (
            name + "/" + anchor, statistics.median(ratios), *quartiles(ratios), min(ratios), max(ratios)))


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q3
