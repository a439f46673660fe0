#!/usr/bin/env bash
# Builds a release build against the stand-in services and runs the
# benchmarks, each with the program beside its anchors: the start (arguments
# go to startup_bench.py), the command round trip, the paint with the open
# launcher's CPU and memory; then the updater beside a plain curl download.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
bench/setup.sh
tools/standin/configure.sh build/bench
cmake --build build/bench -j 4 --target kovdesk kovdesk_roundtrip bare_webview
echo "== Start until the page asks for its configuration"
python3 bench/startup_bench.py --build build/bench "$@"
echo "== Command round trip"
python3 bench/roundtrip_bench.py --build build/bench
echo "== Paint, and the open launcher's CPU and memory"
python3 bench/paint_bench.py --build build/bench
cmake --build build/bench -j 4 --target updater_download peak_rss
python3 bench/updater_bench.py --build build/bench
