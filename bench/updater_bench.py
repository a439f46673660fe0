#!/usr/bin/env python3
"""Updater benchmark: time and peak memory of the updater's whole road for a
signed package (manifest check, download, signature check, unpacking) beside
a plain `curl -o` of the same package (the anchor), from one local server,
interleaved, for packages of 64 and 256 MiB. A tiny package gives the
updater's constant, the memory it needs whatever the package's size.

Prints medians with their spread and the per-run ratios to curl; peak memory
is the process's maximum resident set size."""

import argparse
import base64
import http.server
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import threading
import time

from compare import print_comparison, print_load

MIB = 1 << 20


def make_package(folder, size):
    """A signed zip package of `size` bytes of noise (stored, as installers
    barely compress): (path, base64 signature)."""
    content = os.path.join(folder, "content-%d" % size)
    os.makedirs(content)
    with open(os.path.join(content, "setup.bin"), "wb") as out:
        for _ in range(size // MIB):
            out.write(os.urandom(MIB))
        out.write(os.urandom(size % MIB))
    package = os.path.join(folder, "package-%d.zip" % size)
    subprocess.run(["zip", "-q", "-0", "-r", package, "."], cwd=content, check=True)
    shutil.rmtree(content)
    subprocess.run(["minisign", "-S", "-W", "-s", os.path.join(folder, "key.sec"), "-m", package],
                   check=True, capture_output=True)
    with open(package + ".minisig", "rb") as signature:
        return package, base64.b64encode(signature.read()).decode()


def measure(peak_rss, command, env=None):
    """(milliseconds, peak resident MiB) of one run, which must succeed."""
    started = time.monotonic()
    run = subprocess.run([peak_rss] + command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = 1000 * (time.monotonic() - started)
    if run.returncode != 0:
        raise RuntimeError("%s ended with %d: %s" % (command[0], run.returncode, run.stderr))
    return elapsed, int(run.stderr.split("peak_rss_kib ")[-1]) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=[64, 256], help="package sizes in MiB")
    parser.add_argument("--other", help="another build's updater_download, measured alongside (say, before a change)")
    args = parser.parse_args()
    client = os.path.join(args.build, "bench", "updater_download")
    peak_rss = os.path.join(args.build, "bench", "peak_rss")

    folder = tempfile.mkdtemp(prefix="kov-updater-bench-")
    server = None
    try:
        subprocess.run(["minisign", "-G", "-W", "-p", "key.pub", "-s", "key.sec"], cwd=folder, check=True,
                       capture_output=True)
        with open(os.path.join(folder, "key.pub"), "rb") as key:
            public_key = base64.b64encode(key.read()).decode()

        handler = lambda *a: http.server.SimpleHTTPRequestHandler(*a, directory=folder)
        http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/" % server.server_port

        packages = {}
        for label, size in [("tiny", 64 * 1024)] + [("%d MiB" % mib, mib * MIB) for mib in args.sizes]:
            path, signature = make_package(folder, size)
            manifest = os.path.join(folder, "manifest-%d.json" % size)
            with open(manifest, "w") as out:
                json.dump({"version": "2.0.2", "url": base + os.path.basename(path), "signature": signature}, out)
            packages[label] = (path, base + os.path.basename(manifest))

        print_load("before")
        unpack = os.path.join(folder, "unpacked")
        env = dict(os.environ, TMPDIR=unpack)
        clients = {"updater": client}
        if args.other:
            clients["other updater"] = args.other
        results = {label: {name: [] for name in list(clients) + ["curl -o"]} for label in packages}
        for _ in range(args.runs):
            for label, (path, manifest_url) in packages.items():
                for name, program in clients.items():
                    os.makedirs(unpack)
                    results[label][name].append(measure(peak_rss, [program, manifest_url, public_key], env))
                    shutil.rmtree(unpack)
                copy = os.path.join(folder, "copy.zip")
                results[label]["curl -o"].append(
                    measure(peak_rss, ["curl", "-sS", "-o", copy, base + os.path.basename(path)]))
                os.remove(copy)
    finally:
        if server:
            server.shutdown()
        shutil.rmtree(folder, True)

    print_load("after")
    for label, contenders in results.items():
        print("package %s, %d interleaved runs" % (label, args.runs))
        print_comparison({name: [t for t, _ in values] for name, values in contenders.items()}, "ms", anchor="curl -o")
        print_comparison({name: [m for _, m in values] for name, values in contenders.items()}, "MiB", anchor="curl -o")
        if label == "tiny":
            continue
        for name in clients:
            constant = statistics.median(memory for _, memory in results["tiny"][name])
            per_byte = [(m - constant) / int(label.split()[0]) for _, m in contenders[name]]
            print("%s peak = %.3f x package (min %.3f, max %.3f) + %.1f MiB (its peak for the tiny package)" % (
                name, statistics.median(per_byte), min(per_byte), max(per_byte), constant))

if __name__ == "__main__":
    main()
