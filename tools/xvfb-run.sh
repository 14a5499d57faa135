#!/usr/bin/env bash
# Runs a command under a private X server, as xvfb-run does (the same
# arguments), with the server's auth file in a folder of its own that goes
# when the command ends. xvfb-run makes its auth file under TMPDIR and hands
# the server that path unquoted: a TMPDIR with a space in it split the path,
# the server never started and the command waited for it. The folder is made
# under TMPDIR when its path has no blank, else under /tmp.
set -euo pipefail
if [ "${1:-}" = --help ]; then
  echo "usage: tools/xvfb-run.sh [xvfb-run options] command [arguments]   (xvfb-run with an auth file of its own)"
  exit 0
fi
base=${TMPDIR:-/tmp}
case $base in
  *[[:space:]]*) base=/tmp ;;
esac
auth=$(mktemp -d "$base/vd-xvfb.XXXXXX")
trap 'rm -rf "$auth"' EXIT
rc=0
xvfb-run -f "$auth/Xauthority" "$@" || rc=$?
exit "$rc"
