#!/usr/bin/env bash
# Builds a release build against the stand-in services and runs the start-up
# benchmark: the program beside a bare WebKitGTK window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/standin/configure.sh build/bench
cmake --build build/bench -j 4 --target kovdesk bare_webview
python3 bench/startup_bench.py --build build/bench "$@"
