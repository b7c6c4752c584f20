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
logs=build/windows-logs
rm -rf "$logs"
mkdir -p "$logs"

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

presets=(win32 win64)
pids=()
for preset in "${presets[@]}"; do
  run_preset "$preset" >"$logs/$preset.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!presets[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  echo "--- windows: ${presets[$i]}"
  cat "$logs/${presets[$i]}.log"
  [[ $status -eq 0 ]] || failed+=("${presets[$i]}")
done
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
pids=()
for bits in 32 64; do
  bash tests/windows/check_zip.sh "$out/subsetpick-$version-win$bits.zip" "$bits" \
    "build/win$bits/wineprefix" >"$logs/zip$bits.log" 2>&1 &
  pids+=($!)
done
for i in 0 1; do
  bits=$((32 * (i + 1)))
  status=0
  wait "${pids[$i]}" || status=$?
  cat "$logs/zip$bits.log"
  [[ $status -eq 0 ]] || failed+=("zip$bits")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "windows: FAILED: ${failed[*]}" >&2
  exit 1
fi
