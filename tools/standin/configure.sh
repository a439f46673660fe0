#!/usr/bin/env bash
# configure.sh <build dir> [port]: configures a build whose deployment values
# point at the stand-in services on 127.0.0.1 (consoles on localhost). The
# launcher page's policy admits http://* on the default port only, so the
# services listen on port 80 unless told otherwise (another port shows the
# launcher page without its buttons).
set -euo pipefail
build=$1
port=${2:-80}
authority() { if [[ $port == 80 ]]; then echo "$1"; else echo "$1:$port"; fi; }
services=http://$(authority 127.0.0.1)
consoles=http://$(authority localhost)
cmake -S "$(dirname "$0")/../.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKOV_CONFIG_ORIGIN="$services" \
  -DKOV_MANAGE_URL="$consoles/manage/" \
  -DKOV_CHAT_URL="$consoles/chat/" \
  -DKOV_OFFICIAL_URL="$consoles/official/" \
  -DKOV_UPDATE_ENDPOINT="$services/kov_pc_updater.json" >/dev/null
