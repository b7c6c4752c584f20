#!/usr/bin/env bash
# Both Windows modules: cross-built with MinGW-w64 and tested under Wine
# through CTest.  Each build tree holds its own Wine prefix (created on the
# first test run, some 15 to 30 seconds; Mono and Gecko are switched off, so
# no installer dialog starts).
set -euo pipefail
cd "$(dirname "$0")/../.."
for preset in win32 win64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# The distribution zips from the modules just tested (into the build tree,
# so CI leaves dist/ alone).
bash scripts/dist.sh build/dist-check
