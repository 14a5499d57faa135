#!/usr/bin/env bash
# Installs what is needed, builds the programs and starts Vardentis.
# Arguments are passed to the program (a document to open, /Slave, /Debug).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ]; then
  cat <<'EOF'
usage: tools/run.sh [document | /Slave | /Debug | file.wlx]
Installs the Debian packages the build needs, builds Vardentis, Pellworthy,
vardentis-products and the demo map product in build/, installs the demo in
the machine store ($KORVEX_MACHINE_ROOT, default /etc/korvex) and starts
Vardentis with the arguments. VD_CLOSE_AFTER_FIRST_VIEW=1 closes it once
its map has shown its first complete view.
EOF
  exit 0
fi
tools/install-deps.sh
# The build folder and configuration of the test command's normal pass, so
# that tools/test.sh after this (or before it) builds nothing twice. A build
# made here is a developer's build (VD_BUILD_TYPE defaults to Internal): the
# program refuses to start as a "Release" unless the official build account
# made it.
source tools/build-config.sh
cmake -S . -B "$VD_NORMAL_DIR" "${VD_CONFIG_BASE[@]}" "${VD_NORMAL_FLAGS[@]}" \
  ${VD_BUILD_TYPE:+-DVD_BUILD_TYPE="$VD_BUILD_TYPE"} >/dev/null
cmake --build "$VD_NORMAL_DIR" -j "${VD_JOBS:-$(nproc)}" --target vardentis pellworthy vardentis-products demo_product
# The demo map product is installed in the machine store as a user's own
# product is, so the program starts on a real map; installing it again only
# rewrites the same entry.
store_root="${KORVEX_MACHINE_ROOT:-/etc/korvex}"
if [ -w "$store_root" ] || { [ ! -e "$store_root" ] && [ -w "$(dirname "$store_root")" ]; }; then
  "$VD_NORMAL_DIR/tools/products/vardentis-products" add --replace "$VD_NORMAL_DIR/demo" >/dev/null
else
  sudo env KORVEX_MACHINE_ROOT="$store_root" "$VD_NORMAL_DIR/tools/products/vardentis-products" add --replace "$PWD/$VD_NORMAL_DIR/demo" >/dev/null
fi
prog=$VD_NORMAL_DIR/pcapps/vardentis/vardentis
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vardentis is built ($prog) but cannot start here: it needs a graphical display (X11 or Wayland)," >&2
  echo "and none was found (DISPLAY and WAYLAND_DISPLAY are not set). Run tools/run.sh from a desktop session." >&2
  exit 1
fi
exec "$prog" "$@"
