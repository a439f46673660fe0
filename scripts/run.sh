#!/usr/bin/env bash
# Builds the program and runs it against the local stand-in of the vendor's
# services. With no display it runs under Xvfb and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
exec scripts/run-standin.sh "$@"
