#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window of the built program on the
# demo map with docs/sample-trip.gpx open, on a private X server, in a
# private home and machine store (nothing of the user's is read or written).
# Run it again when the window changes. Needs a build (tools/run.sh or
# tools/test.sh made one); VD_SCREENSHOT sets another output file.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  echo "usage: tools/screenshot.sh   (writes \${VD_SCREENSHOT:-docs/screenshot.png} from the build in build/)"
  exit 0
fi
source tools/build-config.sh
build=$VD_NORMAL_DIR
out=${VD_SCREENSHOT:-docs/screenshot.png}
cmake --build "$build" -j "${VD_JOBS:-4}" --target vardentis vardentis-products demo_product >/dev/null
for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (apt-get install xdotool imagemagick)" >&2; exit 1; }
done

# The rest runs again on a private X server of its own.
if [ -z "${VD_SCREENSHOT_SERVER:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
  VD_SCREENSHOT_SERVER=1 exec tools/xvfb-run.sh -a -s "-screen 0 1280x900x24 -nolisten tcp" "$0" "$@"
fi

scratch=$(mktemp -d)
program=
finish() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap finish EXIT

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
export KORVEX_USER_ROOT=$scratch/registry KORVEX_MACHINE_ROOT=$scratch/machine GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$HOME"
"$build/tools/products/vardentis-products" add "$build/demo" >/dev/null

"$build/pcapps/vardentis/vardentis" "$PWD/docs/sample-trip.gpx" >"$scratch/program.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Vardentis' | head -1) || {
  cat "$scratch/program.log" >&2; echo "screenshot: the main window did not show" >&2; exit 1; }
# As a user would: the Waypoints page, every waypoint selected, and View,
# Zoom to Selected Item(s) (Ctrl+D); then a quiet while for the tiles.
sleep 3
xdotool mousemove --window "$window" 166 104 click 1
sleep 1
xdotool mousemove --window "$window" 50 239 click 1
sleep 0.5
xdotool keydown shift mousemove --window "$window" 50 317 click 1 keyup shift
sleep 0.5
xdotool key --window "$window" ctrl+d
sleep "${VD_SCREENSHOT_WAIT:-8}"
import -window "$window" "$out"
echo "screenshot: wrote $out"
