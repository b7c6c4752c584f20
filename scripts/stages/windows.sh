#!/usr/bin/env bash
# Both Windows modules: cross-built with MinGW-w64 and tested under Wine
# through CTest.  Each build tree holds its own Wine prefix (created on the
# first test run, some 15 to 30 seconds; Mono and Gecko are switched off, so
# no installer dialog starts).  Then the distribution zips, made from the
# modules just tested, are checked as a user meets them.
# The two presets run side by side, each with its output in a log printed
# when it ends, and each makes its Wine prefix while it builds: much of
# Wine's time goes in waiting, which leaves the cores to the builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 4)
start=$SECONDS
logs=build/windows-logs
rm -rf "$logs"
mkdir -p "$logs"
# shellcheck source=scripts/lib/side_by_side.sh
source scripts/lib/side_by_side.sh

run_preset() {
  local preset=$1 prefix_pid
  # Wine makes the prefix while the module builds; the tests start once it
  # is there.  A prefix that failed shows in the tests.
  bash win/wine-run.sh "$PWD/build/$preset/wineprefix" "${preset#win}" &
  prefix_pid=$!
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  wait "$prefix_pid" || true
  ctest --preset "$preset"
}

for preset in win32 win64; do
  start_logged "$preset" run_preset "$preset"
done
wait_logged windows
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "windows: FAILED: ${failed[*]}" >&2
  exit 1
fi

# Into the build tree, so CI leaves dist/ alone.
out=build/dist-check
bash scripts/dist.sh "$out"
(cd "$out" && sha256sum -c SHA256SUMS)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
# Each zip against its own prefix, so the two checks run side by side too.
for bits in 32 64; do
  start_logged "zip$bits" bash tests/windows/check_zip.sh "$out/subsetpick-$version-win$bits.zip" \
    "$bits" "build/win$bits/wineprefix"
done
wait_logged windows
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "windows: FAILED: ${failed[*]}" >&2
  exit 1
fi
