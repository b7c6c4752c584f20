#!/usr/bin/env bash
# Builds both Windows modules and packs them for users:
#   <out>/subsetpick-<version>-win32.zip, <out>/subsetpick-<version>-win64.zip
#   <out>/SHA256SUMS (sha256sum -c SHA256SUMS checks them)
# Each zip holds the DLL, the matching routine's DLL and header, the import libraries for MinGW (libsubsetpick.dll.a)
# and for Microsoft's linker (subsetpick.lib), the CLI, the header, the
# examples, a README for users, the rules page, the changelog and the
# licence.
# usage: scripts/dist.sh [output directory, default dist]
# Needs the MinGW-w64 cross compilers, llvm-dlltool, zip and python3-pefile
# (scripts/install-deps.sh windows installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)

# What goes into every zip: "source|name in the zip", one file a line.
# Sources are relative to the top of the tree; add a line to ship more.
source_files=(
  "include/subsetpick.h|subsetpick.h"
  "docs/how-results-are-chosen.md|how-results-are-chosen.md"
  "CHANGELOG.md|CHANGELOG.md"
  "LICENSE|LICENSE.txt"
  "examples/subsetpick_example.c|examples/subsetpick_example.c"
  "examples/SubsetpickDemo.cs|examples/SubsetpickDemo.cs"
  "examples/subsetpick_demo.py|examples/subsetpick_demo.py"
  "examples/subsetpick.bas|examples/subsetpick.bas"
  "examples/SubsetpickWorksheet.bas|examples/SubsetpickWorksheet.bas"
  "include/subsetpick/match.h|subsetpick/match.h"
  "docs/matching.md|matching.md"
  "examples/match_invoices.c|examples/match_invoices.c"
  "examples/subsetpick_match.bas|examples/subsetpick_match.bas"
)
# Built files, relative to the preset's build tree, and the targets that
# make them.
built_files=(
  "subsetpick.dll|subsetpick.dll"
  "subsetpick.dll.a|libsubsetpick.dll.a"
  "tools/subsetpick-cli.exe|subsetpick-cli.exe"
  "subsetpick_match.dll|subsetpick_match.dll"
)
build_targets=(subsetpick subsetpick-cli subsetpick_match)
# Files that Windows tools expect with CRLF line ends (the VBA editor's
# import, Notepad before 2018), whatever the checkout did.
crlf_pattern='\.(bas|txt)$'

dlltool=$(command -v llvm-dlltool || command -v llvm-dlltool-14 || true)
[[ -n $dlltool ]] || { echo "dist: llvm-dlltool not found (Debian package llvm)" >&2; exit 1; }

# Copies $1 to $2, with CRLF line ends when the name asks for them.
copy_file() {
  mkdir -p "$(dirname "$2")"
  if [[ $2 =~ $crlf_pattern ]]; then
    sed -e 's/\r*$/\r/' "$1" >"$2"
  else
    cp "$1" "$2"
  fi
}

zips=()
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target "${build_targets[@]}"
  build=build/$preset
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  bits=${preset#win}
  # The same outside check as the tests: one export, system DLLs only.
  /usr/bin/python3 tests/windows/check_pe.py "$build/subsetpick.dll" "$bits"
  /usr/bin/python3 tests/windows/check_pe.py "$build/subsetpick_match.dll" "$bits" subsetpick_match.dll \
    subsetpick_match_defaults subsetpick_match subsetpick_match_summary subsetpick_match_row \
    subsetpick_match_free subsetpick_match_message

  stage=$out/stage-$preset
  rm -rf "$stage"
  mkdir -p "$stage"
  for entry in "${source_files[@]}"; do
    copy_file "${entry%%|*}" "$stage/${entry#*|}"
  done
  for entry in "${built_files[@]}"; do
    copy_file "$build/${entry%%|*}" "$stage/${entry#*|}"
  done
  sed -e "s/@VERSION@/$version/g" -e "s/@BITS@/$bits/g" win/README-zip.txt >"$stage/README.in"
  copy_file "$stage/README.in" "$stage/README.txt"
  rm "$stage/README.in"

  # The import library for Microsoft's linker.  On 32-bit, callers compiled
  # against the header refer to the __stdcall name _subsetpick@12; -k makes
  # the library import it by the undecorated name the DLL exports.
  if [[ $bits == 32 ]]; then
    printf 'LIBRARY subsetpick.dll\nEXPORTS\n    subsetpick@12 @1\n' >"$stage/subsetpick.def"
    "$dlltool" -m i386 -k -d "$stage/subsetpick.def" -l "$stage/subsetpick.lib"
  else
    printf 'LIBRARY subsetpick.dll\nEXPORTS\n    subsetpick @1\n' >"$stage/subsetpick.def"
    "$dlltool" -m i386:x86-64 -d "$stage/subsetpick.def" -l "$stage/subsetpick.lib"
  fi
  rm "$stage/subsetpick.def"

  zipfile=$out/subsetpick-$version-$preset.zip
  rm -f "$zipfile"
  # -X: no Unix extra fields; sorted names, so the listing reads the same
  # on every run.
  (cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -q -X "$zipfile" -@)
  rm -rf "$stage"
  zips+=("$(basename "$zipfile")")
  echo "dist: $zipfile"
  /usr/bin/python3 -m zipfile -l "$zipfile"
done

(cd "$out" && sha256sum "${zips[@]}" >SHA256SUMS)
echo "dist: $out/SHA256SUMS"
cat "$out/SHA256SUMS"
