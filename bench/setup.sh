#!/usr/bin/env bash
# What the benchmarks need beyond the build: Debian's chromium for the
# Chromium app window that the paint benchmark compares with.
set -euo pipefail
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends chromium
fi
