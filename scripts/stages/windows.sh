#!/usr/bin/env bash
# Both Windows modules: cross-built with MinGW-w64 and tested under Wine
# through CTest.  Each build tree holds its own Wine prefix (created on the
# first test run, some 15 to 30 seconds; Mono and Gecko are switched off, so
# no installer dialog starts).  Then the distribution zips, made from the
# modules just tested, are checked as a user meets them.
set -euo pipefail
cd "$(dirname "$0")/../.."
for preset in win32 win64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Into the build tree, so CI leaves dist/ alone.
out=build/dist-check
bash scripts/dist.sh "$out"
(cd "$out" && sha256sum -c SHA256SUMS)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
for bits in 32 64; do
  bash tests/windows/check_zip.sh "$out/subsetpick-$version-win$bits.zip" "$bits" \
    "build/win$bits/wineprefix"
done
