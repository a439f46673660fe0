#!/usr/bin/env bash
# Prepares the project's own Wine prefix once (build/wine-prefix), so that
# tests never touch a user's ~/.wine.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Without address randomization, as the tests run it (cmake/mingw-w64.cmake).
  WINEDLLOVERRIDES="mscoree,mshtml=" xvfb-run -a setarch -R wineboot --init
  wineserver -w
fi
