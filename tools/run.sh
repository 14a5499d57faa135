#!/usr/bin/env bash
# Installs what is needed, builds the programs and starts Vardentis.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${VD_JOBS:-$(nproc)}"
prog=build/pcapps/vardentis/vardentis
if [ ! -x "$prog" ]; then
  echo "Vardentis cannot be started yet: the program's start-up is not built. The libraries and their tests are."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vardentis needs a graphical display (X11 or Wayland); none was found (DISPLAY is not set)."
  exit 1
fi
exec "$prog" "$@"
