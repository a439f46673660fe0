#!/usr/bin/env bash
# Builds and runs every test: the Linux build (with AddressSanitizer and
# UndefinedBehaviorSanitizer) under Xvfb, then the Windows build under Wine,
# then a short run of each fuzz target (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
status=0

cmake -S . -B build/linux-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOV_SANITIZE=ON -DKOV_WERROR=ON
cmake --build build/linux-test -j "$jobs"
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir build/linux-test --output-on-failure --timeout 600 -j "$jobs" || status=1

cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
cmake --build build/windows -j "$jobs"
scripts/wine-prefix.sh
WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir build/windows --output-on-failure --timeout 600 -j "$jobs" || status=1

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_FUZZ=ON -DKOV_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$jobs" || status=1

exit $status
