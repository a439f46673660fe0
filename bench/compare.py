"""What the benchmarks share: starting a program in a home folder of its own
on a benchmark display, and printing the program beside the floor."""

import os
import shutil
import statistics
import sys
import tempfile
from contextlib import contextmanager

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Program  # noqa: E402


@contextmanager
def running(display, command):
    """The program started from `command`, ended and cleaned up afterwards."""
    home = tempfile.mkdtemp(prefix="kov-bench-")
    program = Program(display, home, command[0], command[1:])
    try:
        yield program
    finally:
        program.stop()
        shutil.rmtree(home, True)


def print_comparison(times, unit):
    """`times` maps "kovdesk" and "bare" to their measurements in `unit`."""
    for name, values in times.items():
        print("%-8s median %7.1f %s  (min %7.1f, max %7.1f, %d runs)" % (
            name, statistics.median(values), unit, min(values), max(values), len(values)))
    print("ratio    %.2f" % (statistics.median(times["kovdesk"]) / statistics.median(times["bare"])))
