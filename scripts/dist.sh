#!/usr/bin/env bash
# Builds both Windows modules and packs them for users:
#   dist/subsetpick-<version>-win32.zip and dist/subsetpick-<version>-win64.zip
# each holding subsetpick.dll, subsetpick.h, subsetpick_match.dll, match.h
# (the matching routine's header, include/subsetpick/match.h in the tree),
# README.md and LICENSE.
# usage: scripts/dist.sh [output directory, default dist]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)

for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target subsetpick subsetpick_match
  build=build/$preset
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  bits=${preset#win}
  # The same outside check as the tests: one export, system DLLs only.
  /usr/bin/python3 tests/windows/check_pe.py "$build/subsetpick.dll" "$bits"
  /usr/bin/python3 tests/windows/check_pe.py "$build/subsetpick_match.dll" "$bits" subsetpick_match.dll \
    subsetpick_match_defaults subsetpick_match subsetpick_match_summary subsetpick_match_row \
    subsetpick_match_free subsetpick_match_message

  files=("$build/subsetpick.dll" include/subsetpick.h "$build/subsetpick_match.dll"
         include/subsetpick/match.h README.md)
  if [[ -f LICENSE ]]; then
    files+=(LICENSE)
  else
    echo "dist: warning: no LICENSE in the source tree; packing without it" >&2
  fi
  zipfile=$out/subsetpick-$version-$preset.zip
  rm -f "$zipfile"
  # -j: flat archive; -X: no Unix extra fields.
  zip -q -j -X "$zipfile" "${files[@]}"
  echo "dist: $zipfile"
  /usr/bin/python3 -m zipfile -l "$zipfile"
done
