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
python3 tools/standin/standin.py --port "$port" --port-file "$work/port" &
standin=$!
trap 'kill $standin 2>/dev/null || true; rm -rf "$work"' EXIT
# The page asks for its configuration once, early: the services must listen first.
for _ in $(seq 100); do
  [[ -s $work/port ]] && break
  kill -0 $standin 2>/dev/null || { echo "the stand-in services did not start (port $port taken?)" >&2; exit 1; }
  sleep 0.1
done
[[ -s $work/port ]] || { echo "the stand-in services did not start listening within 10 s" >&2; exit 1; }

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  $build/src/startup/kovdesk "$@"
  exit
fi

shot=$PWD/$build/launcher.png
# Under Xvfb: the window is photographed once the screen shows the launcher's
# buttons, however long the machine takes to paint them (up to a bound).
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  "$0" "${@:2}" &
  program=$!
  status=0
  python3 tools/screen/launcher_painted.py --out "$1" --timeout 90 --pid $program || status=$?
  kill $program 2>/dev/null
  exit $status
' "$build/src/startup/kovdesk" "$shot" "$@"
echo "Screenshot of the launcher window: $shot"
