#!/usr/bin/env bash
# Builds the program against the local stand-in of the vendor's services and
# runs it. With a display the launcher window opens; without one the program
# runs under Xvfb and a screenshot of the launcher window is saved.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${KOV_STANDIN_PORT:-80}
build=build/run
tools/standin/configure.sh $build "$port"
cmake --build $build -j 4 --target kovdesk

work=$(mktemp -d)
log=$work/requests.log
touch "$log"
python3 tools/standin/standin.py --port "$port" --log "$log" &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  $build/src/main/kovdesk "$@"
  exit
fi

shot=$PWD/$build/launcher.png
# Under Xvfb: the launcher page has loaded once it asked for its
# configuration; then the window is photographed and the program ended.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  "$0" "${@:3}" &
  program=$!
  for _ in $(seq 600); do
    grep -q kovconfig "$1" && break
    sleep 0.1
  done
  sleep 1  # let the buttons that the configuration reveals paint
  import -window root "$2"
  kill $program
' "$build/src/main/kovdesk" "$log" "$shot" "$@"
echo "Screenshot of the launcher window: $shot"
