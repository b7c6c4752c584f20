#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh <prefix> <32|64> <program> [args...]
# With no program it only makes the prefix (the windows stage does that
# while it builds, so that the tests need not wait for it).
#
# Each build tree has its own prefix, created on first use.  Mono and Gecko
# are switched off so that no installer dialog ever starts, and Wine's own
# diagnostics stay out of the test output.  The 32-bit build uses a 32-bit
# prefix and loader; the 64-bit build a 64-bit one.
set -euo pipefail

prefix=$1
bits=$2
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
case "$bits" in
  32) export WINEARCH=win32; loader=/usr/lib/wine/wine ;;
  64) export WINEARCH=win64; loader=/usr/lib/wine/wine64 ;;
  *) echo "wine-run.sh: bits must be 32 or 64, not '$bits'" >&2; exit 2 ;;
esac
[[ -x $loader ]] || loader=$(command -v "wine${bits/32/}")
export WINELOADER=$loader
server=/usr/lib/wine/wineserver$bits
[[ -x $server ]] || server=$(command -v wineserver)
export WINESERVER=$server

# Tests start in parallel: the first one creates the prefix, the others wait.
mkdir -p "$(dirname "$prefix")"
if [[ ! -f $prefix/system.reg ]]; then
  (
    flock 9
    if [[ ! -f $prefix/system.reg ]]; then
      "$loader" wineboot --init >/dev/null 2>&1 || true
      "$server" -w
    fi
  ) 9>"$prefix.lock"
fi

[[ $# -gt 0 ]] || exit 0
exec "$loader" "$@"
