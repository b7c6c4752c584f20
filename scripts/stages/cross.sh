#!/usr/bin/env bash
# The same bits on other processors:
#   1. aarch64 and s390x (big-endian), cross-built with Debian's compilers
#      and tested under qemu-user; WebAssembly, built with Debian's
#      emscripten and tested under node.  Each runs the case table, a
#      seeded differential run against the plain walk and the caller's
#      <cfenv> state test (tests/cross/);
#   2. the library built the way an Emscripten user would (emcmake, no
#      options about the processor), which must get no x86 flags;
#   3. a 32-bit x86 compile without SSE2 arithmetic, which must stop at
#      compile time with the message naming the flags.
# The three presets and the emcmake build run side by side, each with its
# output in a log printed when it ends: a preset's differential run is one
# single-threaded process under qemu or node (s390x's is the longest), so
# on few cores the others' builds fill the cores it leaves.  The s390x
# preset starts first and the others at lower priority, so that its build
# is not held up behind theirs.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 4)
start=$SECONDS
logs=build/cross-logs
rm -rf "$logs"
mkdir -p "$logs"
# shellcheck source=scripts/lib/side_by_side.sh
source scripts/lib/side_by_side.sh

run_preset() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_emcmake() {
  echo "the library built with Emscripten's own processor setting"
  emcmake cmake -S . -B build/wasm-emcmake -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DSUBSETPICK_BUILD_CLI=OFF >/dev/null
  cmake --build build/wasm-emcmake -j "$jobs"
}

run_part() {
  local part=$1
  [[ $part == s390x ]] || renice -n 5 -p "$BASHPID" >/dev/null
  if [[ $part == emcmake ]]; then run_emcmake; else run_preset "$part"; fi
}

for part in s390x aarch64 wasm emcmake; do
  start_logged "$part" run_part "$part"
done

echo "--- cross: x87 compile must be refused"
log=build/x87-refused.log
x87_ok=1
if i686-linux-gnu-g++ -std=c++17 -Iinclude -Isrc -fsyntax-only src/search_walk.cpp >"$log" 2>&1; then
  echo "cross: FAILED: a 32-bit x86 compile without -msse2 -mfpmath=sse went through" >&2
  x87_ok=0
elif ! grep -q -- "-msse2 -mfpmath=sse" "$log"; then
  cat "$log" >&2
  echo "cross: FAILED: not the guard's message" >&2
  x87_ok=0
else
  grep -m1 "#error" "$log"
fi

wait_logged cross
[[ $x87_ok -eq 1 ]] || failed+=(x87)
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "cross: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "cross: all passed in $((SECONDS - start)) s"
