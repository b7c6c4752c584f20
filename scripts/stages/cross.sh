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
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 4)
start=$SECONDS

for preset in aarch64 s390x wasm; do
  echo "--- cross: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  echo "cross: $preset passed ($((SECONDS - start)) s)"
done

echo "--- cross: emcmake build with Emscripten's own processor setting"
emcmake cmake -S . -B build/wasm-emcmake -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
  -DSUBSETPICK_BUILD_CLI=OFF >/dev/null
cmake --build build/wasm-emcmake -j "$jobs"

echo "--- cross: x87 compile must be refused"
log=build/x87-refused.log
mkdir -p build
if i686-linux-gnu-g++ -std=c++17 -Iinclude -Isrc -fsyntax-only src/search_walk.cpp >"$log" 2>&1; then
  echo "cross: FAILED: a 32-bit x86 compile without -msse2 -mfpmath=sse went through" >&2
  exit 1
fi
grep -q -- "-msse2 -mfpmath=sse" "$log" || { cat "$log" >&2; echo "cross: FAILED: not the guard's message" >&2; exit 1; }
grep -m1 "#error" "$log"
echo "cross: all passed in $((SECONDS - start)) s"
