#!/usr/bin/env bash
# Checks a distribution zip the way a user meets it: unpacks it, builds the
# C example with MinGW against the zip's own header and import libraries
# (nothing from the source tree), runs it and the zip's CLI under Wine and
# compares what they print with the README's samples; checks the import
# libraries' symbols and import names with LLVM's tools.
#
# usage: check_zip.sh <zip> <32|64> <wine prefix>
set -euo pipefail
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bits=$2
prefix=$(realpath -m "$3")
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/subsetpick-zip-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "check_zip: $(basename "$zip"): FAILED: $*" >&2; exit 1; }
tool() { command -v "$1" || command -v "$1-14" || fail "$1 not found (Debian package llvm)"; }
nm=$(tool llvm-nm)
readobj=$(tool llvm-readobj)
case "$bits" in
  32) cc=i686-w64-mingw32-gcc; sym=_subsetpick@12; name_type=undecorate ;;
  64) cc=x86_64-w64-mingw32-gcc; sym=subsetpick; name_type=name ;;
  *) fail "bits must be 32 or 64" ;;
esac
wine_run() { bash "$src/win/wine-run.sh" "$prefix" "$bits" "$@"; }
# The README's sample for a command: the lines after "$ <command>" up to
# the end of the code block.
sample() {
  awk -v cmd="\$ $1" '$0 == cmd { on = 1; next } on && /^```/ { exit } on { print }' "$src/README.md"
}

dir=$work/unpacked
/usr/bin/python3 -m zipfile -e "$zip" "$dir"

# -------------------------------------------------------------- contents
expected="CHANGELOG.md
LICENSE.txt
README.txt
examples/SubsetpickDemo.cs
examples/SubsetpickWorksheet.bas
examples/match_invoices.c
examples/subsetpick.bas
examples/subsetpick_demo.py
examples/subsetpick_example.c
examples/subsetpick_match.bas
how-results-are-chosen.md
libsubsetpick.dll.a
matching.md
subsetpick-cli.exe
subsetpick.dll
subsetpick.h
subsetpick.lib
subsetpick/match.h
subsetpick_match.dll"
actual=$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
# Every expected file; others may be added by later packaging.
missing=$(comm -23 <(LC_ALL=C sort <<<"$expected") <(echo "$actual"))
[[ -z $missing ]] || fail "missing from the zip: $missing"
for text in "$dir"/examples/*.bas "$dir/README.txt" "$dir/LICENSE.txt"; do
  /usr/bin/python3 - "$text" <<'EOF' || fail "$(basename "$text") does not have CRLF line ends throughout"
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") else 1)
EOF
done
version=$(basename "$zip" | sed -n 's/^subsetpick-\([0-9.]*\)-win[0-9]*\.zip$/\1/p')
grep -q "subsetpick $version for $bits-bit Windows" "$dir/README.txt" ||
  fail "README.txt does not name version $version and $bits-bit"
! grep -Eq "test-all|CMakePresets|ctest" "$dir/README.txt" || fail "README.txt is the maintainers' README"

# ------------------------------------------------------ import libraries
# Microsoft's format: one short import member naming subsetpick.dll, the
# symbol callers compiled against the header use, and the import name
# type that turns it into the plain export name.
lib=$("$readobj" "$dir/subsetpick.lib")
grep -q "^File: subsetpick.dll$" <<<"$lib" || fail "subsetpick.lib does not import from subsetpick.dll"
grep -q "^Format: COFF-import-file$" <<<"$lib" || fail "subsetpick.lib has no short import member"
grep -q "^Name type: $name_type$" <<<"$lib" || fail "subsetpick.lib: name type is not '$name_type':
$lib"
for s in "$sym" "__imp_$sym"; do
  grep -q "^Symbol: $s$" <<<"$lib" || fail "subsetpick.lib lacks the symbol $s"
  "$nm" "$dir/libsubsetpick.dll.a" | grep " $s$" >/dev/null || fail "libsubsetpick.dll.a lacks the symbol $s"
done

# ---------------------------------------------- the C example, as a user
# Built in the unpacked folder with only its header and one import library
# at a time; run with the zip's DLL beside it.
c_sample=$(sample ./example)
[[ -n $c_sample ]] || fail "no '\$ ./example' sample in README.md"
for implib in libsubsetpick.dll.a subsetpick.lib; do
  exe=example-${implib%%.*}.exe
  (cd "$dir" && "$cc" -std=c11 -Wall -Wextra -Werror -I. examples/subsetpick_example.c "$implib" \
     -o "$exe") || fail "the C example does not build against $implib"
  imports=$("$readobj" --coff-imports "$dir/$exe")
  grep -q "Name: subsetpick.dll" <<<"$imports" || fail "$exe does not import subsetpick.dll"
  # The import names the plain export, not the __stdcall decoration.
  grep -Eq "Symbol: subsetpick \(" <<<"$imports" || fail "$exe imports another name:
$imports"
  got=$(cd "$dir" && wine_run "./$exe" | tr -d '\r') || fail "$exe failed under Wine"
  [[ $got == "$c_sample" ]] || fail "$exe prints
$got
but README.md shows
$c_sample"
done

# ------------------------------------------------------------ the CLI
imports=$("$readobj" --coff-imports "$dir/subsetpick-cli.exe" | sed -n 's/^ *Name: //p' | tr 'A-Z' 'a-z' | sort)
[[ $imports == $'kernel32.dll\nmsvcrt.dll\nsubsetpick.dll\nsubsetpick_match.dll' ]] ||
  fail "subsetpick-cli.exe imports more than the system and the zip's two modules:
$imports"
cli_sample=$(sample "subsetpick-cli --target 50 30 10 25 12.5 8 40")
[[ -n $cli_sample ]] || fail "no CLI sample for the worked example in README.md"
got=$(cd "$dir" && wine_run subsetpick-cli.exe --target 50 30 10 25 12.5 8 40 | tr -d '\r') ||
  fail "subsetpick-cli.exe failed under Wine"
[[ $got == "$cli_sample" ]] || fail "subsetpick-cli.exe prints
$got
but README.md shows
$cli_sample"
# The same amounts as a Windows editor saves them: byte-order mark, CRLF,
# several a line, a comment.
printf '\xEF\xBB\xBF# worked example\r\n30;10;25\r\n12.5 8 40\r\n' >"$dir/amounts.txt"
got=$(cd "$dir" && wine_run subsetpick-cli.exe --target 50 <amounts.txt | tr -d '\r') ||
  fail "subsetpick-cli.exe failed on amounts.txt"
[[ $got == "$cli_sample" ]] || fail "subsetpick-cli.exe < amounts.txt prints
$got"
status=0
(cd "$dir" && wine_run subsetpick-cli.exe --target 5 12 abc >"$work/out" 2>"$work/err") || status=$?
[[ $status -eq 2 && ! -s $work/out ]] && grep -q "'abc'" "$work/err" ||
  fail "subsetpick-cli.exe: a bad amount gave status $status: $(cat "$work/out" "$work/err")"

echo "check_zip: $(basename "$zip"): contents, import libraries, C example (both import libraries) and CLI under Wine: OK"
