#!/usr/bin/env python3
"""Soak benchmark: a granted console page works as a heavy user's day would,
squeezed into minutes, while the program's process tree is sampled; prints
each process's growth after a warm-up and, from isolated phases in a fresh
program, the bytes each kind of operation leaves behind.

The console (the probe's "admin_window" on "localhost") takes its work from
the stand-in's /next. A round: a window created by label, retitled,
resized, queried and closed (every round unless told otherwise); command
calls with a 10 KiB argument; page events of 10 KiB emitted to the page's
own listener (each waited for until it has arrived); the page reloads
itself every tenth round."""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

from compare import HERE, print_load, running

sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "standin"))

from harness import Display  # noqa: E402
from proc_memory import descriptors, memory, session_processes  # noqa: E402
from standin import StandIn  # noqa: E402

MIB = 1 << 20

SOAK_PAGE = """<!doctype html><title>soak</title><script>
const k = window.__KOV__;
const post = (value) => fetch("/report", {method: "POST", body: JSON.stringify(value)});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let received = 0;
const listening = k.event.listen("soak", () => { received++; });

// Call times in milliseconds: median and 95th percentile.
function times(list) {
  list.sort((a, b) => a - b);
  const at = (share) => Math.round((list[Math.floor(list.length * share)] || 0) * 10) / 10;
  return {median: at(0.5), p95: at(0.95)};
}

const work = {
  async windows({n, url = "about:blank"}) {
    const label = "soak_window";
    for (let i = 0; i < n; i++) {
      await k.window.create(label, {url, title: "Soak", width: 320, height: 240});
      await k.window.setTitle("Soak " + i, label);
      await k.window.setSize({width: 300 + (i % 50), height: 200}, label);
      await k.window.innerSize(label);
      await k.window.title(label);
      await k.window.close(label);
    }
    return {};
  },
  async calls({n, size}) {
    const pad = "c".repeat(size);
    const spent = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      await k.invokeModule("App", "getAppName", {pad});
      spent.push(performance.now() - start);
    }
    return {calls: times(spent)};
  },
  async emits({n, size}) {
    await listening;
    const payload = "e".repeat(size);
    const first = received;
    const spent = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      await k.event.emit("soak", payload);
      spent.push(performance.now() - start);
    }
    // Each delivery has arrived before the phase ends (bounded: 20 s).
    for (let i = 0; i < 4000 && received - first < n; i++) await sleep(5);
    return {emits: times(spent), delivered: received - first};
  },
};

(async function () {
  await listening;
  await post({kind: "loaded"});
  for (;;) {
    const response = await fetch("/next");
    if (response.status !== 200) continue;
    const command = await response.json();
    if (command.op === "reload") {
      await post({kind: "done", id: command.id});
      location.reload();
      return;
    }
    let result;
    try {
      result = await work[command.op](command);
    } catch (e) {
      result = {error: String(e)};
    }
    await post(Object.assign(result, {kind: "done", id: command.id}));
  }
})();
</script>"""


class Console:
    """The program with the soak page open in its console, and the work
    handed to the page."""

    def __init__(self, display, program, home):
        # Stand-in services of its own: a page of an earlier program may
        # still hold a request for /next, which would take the next command.
        self.server = StandIn(pages={"/granted": ("text/html; charset=utf-8", SOAK_PAGE.encode())}).start()
        server = self.server
        self.next_id = 0
        os.makedirs(home, exist_ok=True)
        self.context = running(display, [program, "-p", "probe-%d-console" % server.port], home)
        self.program = self.context.__enter__()
        self.sid = self.program.process.pid
        self.loaded()
        # Each window has a web context of its own; the main window's web
        # process starts first, the console's (opened by the main page) next.
        webs = sorted((pid for pid, name in session_processes(self.sid).items() if name.startswith("WebKitWebProces")),
                      key=started)
        self.roles = {self.sid: "main"}
        self.roles.update(zip(webs, ("web (main window)", "web (console)")))

    def close(self):
        self.context.__exit__(None, None, None)
        self.server.stop()

    def loaded(self):
        self.server.wait_report(lambda r: isinstance(r, dict) and r.get("kind") == "loaded", 120)

    def do(self, op, **args):
        self.next_id += 1
        id = self.next_id
        self.server.commands.put(dict(args, op=op, id=id))
        done = self.server.wait_report(lambda r: isinstance(r, dict) and r.get("id") == id, 600)
        if "error" in done:
            raise RuntimeError("%s: %s" % (op, done["error"]))
        if op == "emits" and done["delivered"] != args["n"]:
            raise RuntimeError("%d of %d events arrived" % (done["delivered"], args["n"]))
        if op == "reload":
            self.loaded()
        return done

    def processes(self):
        """{pid: (name, PSS, USS, anonymous, descriptors)} of the tree now."""
        sample = {}
        for pid, name in session_processes(self.sid).items():
            measured = memory(pid)
            if measured:
                sample[pid] = ("main" if pid == self.sid else name, *measured, descriptors(pid))
        return sample


def started(pid):
    """Start time of a process in clock ticks since boot."""
    with open("/proc/%d/stat" % pid) as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[19])


def slope(points):
    """Least-squares slope of (seconds, bytes) in MiB per hour."""
    if len(points) < 2:
        return 0.0
    mean_t = statistics.fmean(t for t, _ in points)
    mean_v = statistics.fmean(v for _, v in points)
    spread = sum((t - mean_t) ** 2 for t, _ in points)
    return sum((t - mean_t) * (v - mean_v) for t, v in points) / spread * 3600 / MIB if spread else 0.0


def soak(console, minutes, warmup, interval, size, window_every, work):
    start = time.monotonic()
    samples = []  # (seconds, {pid: ...}, call times, emit times, rounds)
    rounds = 0
    last = {}
    next_sample = start
    while True:
        now = time.monotonic()
        if now >= next_sample:
            samples.append((now - start, console.processes(), last.get("calls"), last.get("emits"), rounds))
            t, tree = samples[-1][:2]
            print("%6.0f s  round %5d  tree PSS %7.1f MiB  %s  fds %d  call %s  emit %s" % (
                t, rounds, sum(p[1] for p in tree.values()) / MIB,
                "  ".join("%s PSS %.1f USS %.1f anon %.1f" % (role, tree[pid][1] / MIB, tree[pid][2] / MIB,
                                                              tree[pid][3] / MIB)
                          for pid, role in console.roles.items() if pid in tree),
                sum(p[4] for p in tree.values()), last.get("calls"), last.get("emits")), flush=True)
            next_sample += interval
            if now - start >= minutes * 60:
                break
        if "windows" in work and rounds % window_every == 0:
            console.do("windows", n=1)
        if "calls" in work:
            last["calls"] = console.do("calls", n=300, size=size)["calls"]
        if "emits" in work:
            last["emits"] = console.do("emits", n=300, size=size)["emits"]
        rounds += 1
        if "reloads" in work and rounds % (10 if work - {"reloads"} else 1) == 0:
            console.do("reload")

    after = [s for s in samples if s[0] >= warmup * 60]
    per_kind = {"emits": rounds * 300, "calls": rounds * 300, "windows": -(-rounds // window_every),
                "reloads": rounds // (10 if work - {"reloads"} else 1)}
    done = {kind: count if kind in work else 0 for kind, count in per_kind.items()}
    print("\nSoak: %d rounds in %.1f min (%d events of %d bytes, %d calls, %d windows, %d reloads); slope after %.1f min"
          " warm-up" % (rounds, samples[-1][0] / 60, done["emits"], size, done["calls"], done["windows"], done["reloads"],
                        warmup))
    # Growth is judged on anonymous memory: PSS and USS also move with the
    # share of library pages that other processes of the machine map.
    print("%-28s %10s %10s %12s %12s %12s %10s %8s" % ("process", "PSS start", "PSS end", "PSS MiB/h", "USS MiB/h",
                                                     "anon MiB/h", "anon end", "growth"))
    # Processes there from the end of the warm-up to the end; those of the
    # windows come and go and count in the tree alone.
    lasting = [pid for pid in after[0][1] if pid in after[-1][1]]
    rows = [("%s %d" % (console.roles.get(pid, after[0][1][pid][0]), pid),
             lambda tree, i, pid=pid: tree[pid][i] if pid in tree else None)
            for pid in sorted(lasting, key=lambda pid: (pid != console.sid, pid))]
    rows.append(("tree", lambda tree, i: sum(p[i] for p in tree.values())))
    for name, value in rows:
        pss, uss, anon = ([(t, value(tree, i)) for t, tree, *_ in after if value(tree, i) is not None] for i in (1, 2, 3))
        fitted_growth = slope(anon) * (anon[-1][0] - anon[0][0]) / 3600 * MIB
        print("%-28s %10.1f %10.1f %12.1f %12.1f %12.1f %10.1f %7.1f%%" % (
            name, pss[0][1] / MIB, pss[-1][1] / MIB, slope(pss), slope(uss), slope(anon), anon[-1][1] / MIB,
            100 * fitted_growth / anon[0][1]))
    fds = [sum(p[4] for p in tree.values()) for _, tree, *_ in after]
    print("descriptors in the tree after warm-up: min %d, max %d" % (min(fds), max(fds)))
    for what, index in (("call", 2), ("emit", 3)):
        medians = [s[index]["median"] for s in after if s[index]]
        if medians:
            print("%s median time per sample: first %.2f ms, last %.2f ms, max %.2f ms" % (
                what, medians[0], medians[-1], max(medians)))


def phases(console, size, count, windows):
    """Bytes kept per operation: each phase warms up, then runs its
    operations between two readings of the main process and the console's
    web process."""
    # The console's web process: the last one started, after the main
    # window's (the kernel gives the name in 15 bytes).
    web_pid = max(pid for pid, p in console.processes().items() if p[0].startswith("WebKitWebProces"))
    print("\nPer operation (bytes kept, anonymous memory after minus before, over the operations; USS in brackets)")
    print("%-26s %8s %18s %18s" % ("phase", "count", "main", "console web"))
    table = [
        ("emit of %d bytes" % size, "emits", dict(n=count, size=size), count),
        ("emit of 10 bytes", "emits", dict(n=count, size=10), count),
        ("call with %d bytes" % size, "calls", dict(n=count, size=size), count),
        ("window", "windows", dict(n=windows), windows),
    ]
    for name, op, args, n in table:
        console.do(op, **dict(args, n=max(1, n // 5)))  # warm-up
        console.do("calls", n=1, size=0)
        before = console.processes()
        console.do(op, **args)
        console.do("calls", n=1, size=0)
        after = console.processes()
        cells = []
        for pid in (console.sid, web_pid):
            if pid in before and pid in after:
                cells.append("%8.0f (%6.0f)" % ((after[pid][3] - before[pid][3]) / n, (after[pid][2] - before[pid][2]) / n))
            else:
                cells.append("%18s" % "gone")
        print("%-26s %8d %s %s" % (name, n, *cells), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench", help="a release build with the probe (kovdesk_probe)")
    parser.add_argument("--minutes", type=float, default=15, help="length of the soak")
    parser.add_argument("--warmup", type=float, default=2, help="minutes before the slope is measured")
    parser.add_argument("--interval", type=float, default=30, help="seconds between samples")
    parser.add_argument("--size", type=int, default=10240, help="bytes of each event's payload and call argument")
    parser.add_argument("--window-every", type=int, default=1, help="rounds from one window to the next")
    parser.add_argument("--count", type=int, default=2000, help="events and calls of each isolated phase")
    parser.add_argument("--windows", type=int, default=500,
                        help="windows of the isolated phase (a few hundred: their residue stands above the noise)")
    parser.add_argument("--work", default="windows,calls,emits,reloads",
                        help="the soak's kinds of work, any of windows, calls, emits, reloads (reloads alone: every round)")
    parser.add_argument("--skip-phases", action="store_true")
    parser.add_argument("--skip-soak", action="store_true")
    args = parser.parse_args()
    program = os.path.join(args.build, "tests", "e2e", "kovdesk_probe")

    display = Display()
    home = tempfile.mkdtemp(prefix="kov-soak-")
    print_load("before")
    try:
        if not args.skip_phases:
            console = Console(display, program, os.path.join(home, "phases"))
            try:
                phases(console, args.size, args.count, args.windows)
            finally:
                console.close()
        if not args.skip_soak:
            console = Console(display, program, os.path.join(home, "soak"))
            try:
                soak(console, args.minutes, args.warmup, args.interval, args.size, args.window_every,
                     set(args.work.split(",")))
            finally:
                console.close()
    finally:
        display.close()
        shutil.rmtree(home, True)
    print_load("after")


if __name__ == "__main__":
    main()
