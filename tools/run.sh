#!/usr/bin/env bash
# Installs what is needed, builds the programs and starts Vardentis.
# Arguments are passed to the program (a document to open, /Slave, /Debug).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# A build made here is a developer's build: the program refuses to start as a
# "Release" unless the official build account made it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVD_BUILD_TYPE="${VD_BUILD_TYPE:-Internal}" >/dev/null
cmake --build build -j "${VD_JOBS:-$(nproc)}" --target vardentis demomap demo_product
# The demo map product is registered in the machine store, so the program
# starts on a real map; registering again only rewrites the same entry.
store_root="${KORVEX_MACHINE_ROOT:-/etc/korvex}"
if [ -w "$store_root" ] || { [ ! -e "$store_root" ] && [ -w "$(dirname "$store_root")" ]; }; then
  build/tools/demomap/demomap register build/demo
else
  sudo env KORVEX_MACHINE_ROOT="$store_root" build/tools/demomap/demomap register "$PWD/build/demo"
fi
prog=build/pcapps/vardentis/vardentis
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vardentis is built ($prog) but cannot start here: it needs a graphical display (X11 or Wayland)," >&2
  echo "and none was found (DISPLAY and WAYLAND_DISPLAY are not set). Run tools/run.sh from a desktop session." >&2
  exit 1
fi
exec "$prog" "$@"
