#!/usr/bin/env bash
# Packaging check, made the way a user outside the project would:
#   1. shared library: configure with an install prefix in a temporary
#      directory, build, install; only `subsetpick` may be exported;
#   2. a CMake consumer (tests/install_consumer, find_package) and plain
#      cc/c++ programs built with `pkg-config --cflags --libs subsetpick`,
#      run against the installed library: the worked-case table, the C caller
#      and the random differential run (tens of thousands of cases, the
#      installed library against the plain walk compiled from source);
#   3. the installed CLI answers the built-in example and refuses bad input,
#      then the whole CLI test (tests/test_cli.cpp) runs against it;
#   4. static library (BUILD_SHARED_LIBS=OFF), installed with a different
#      prefix than it was configured with (so both package files must be
#      relocatable), and the same consumers linked against it.
# Everything happens in a temporary directory that is removed afterwards.
# The static checks run beside the shared ones (their output follows at the
# end): the two share nothing, and on few cores each fills the time the
# other spends in single-threaded configure, link and compile steps.
set -euo pipefail
# (Pipelines into grep read all of their input, grep without -q: under
# pipefail, grep -q ends at its first match and the command before it may
# then fail on the broken pipe, a failure that depends on timing.)
cd "$(dirname "$0")/../.."
src=$PWD
jobs=$(nproc 2>/dev/null || echo 4)
work=$(mktemp -d "${TMPDIR:-/tmp}/subsetpick-install-check.XXXXXX")
# The static half (below) runs in the background: let it end before the
# directory goes, also when the shared half fails.
trap '[[ -z ${static_pid:-} ]] || wait "$static_pid" 2>/dev/null; rm -rf "$work"' EXIT
start=$SECONDS

step() { echo "--- install-check: $*"; }
fail() { echo "install-check: FAILED: $*" >&2; exit 1; }
# Runs a command with its output in a log, shown only if the command fails.
quiet() {
  local log=$work/last-$BASHPID.log
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "$*"
  fi
}

# Configured with prefix $2, installed into $3.
build_and_install() {
  local variant=$1 configured=$2 installed=$3 shared=ON
  [[ $variant == static ]] && shared=OFF
  step "$variant library: configure (prefix $configured), build, install into $installed"
  quiet cmake -S "$src" -B "$work/build-$variant" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=$shared -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$configured"
  quiet cmake --build "$work/build-$variant" -j "$jobs"
  quiet cmake --install "$work/build-$variant" --prefix "$installed"
}

pc_dir_of() { dirname "$(find "$1" -name subsetpick.pc -print -quit)"; }

# The CLI's built-in example and one refused amount.
check_cli() {
  local cli=$1/bin/subsetpick-cli out status
  [[ -x $cli ]] || fail "no CLI installed at $cli"
  out=$("$cli") || fail "installed CLI: example exited with $?"
  grep -q "Built-in example" <<<"$out" || fail "installed CLI does not say it ran the example"
  grep -Eq '^ *1 +2 6 +10 \+ 40 +50 +0$' <<<"$out" || fail "installed CLI: row 1 of the example is wrong:
$out"
  status=0
  out=$("$cli" --target 5 12 abc 2>"$1.cli.err") || status=$?
  [[ $status -eq 2 && -z $out ]] || fail "installed CLI: bad amount gave status $status, stdout '$out'"
  grep -q "'abc'" "$1.cli.err" || fail "installed CLI: message does not name 'abc'"
}

consumer_cmake() {
  local variant=$1 prefix=$2 dir=$work/consumer-$1
  step "$variant: find_package consumer"
  quiet cmake -S "$src/tests/install_consumer" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$dir" -j "$jobs"
  "$dir/consumer_cases" || fail "$variant: find_package consumer (cases)"
  "$dir/consumer_c" || fail "$variant: find_package consumer (C)"
  "$dir/consumer_match_c" || fail "$variant: find_package consumer (matching routine, C)"
}

# ---------------------------------------------------------------- static
static_checks() {
  static=$work/static
  build_and_install static /opt/subsetpick-not-here "$static"
  [[ -z $(find "$static" -name 'libsubsetpick.so*' -print -quit) ]] || fail "static build installed a shared library"

  consumer_cmake static "$static"

  step "static: pkg-config consumer (cc)"
  export PKG_CONFIG_PATH
  PKG_CONFIG_PATH=$(pc_dir_of "$static")
  read -r -a pc_flags <<<"$(pkg-config --static --cflags --libs subsetpick)"
  quiet cc -std=c11 -Wall -Wextra -Werror "$src/tests/c_caller.c" "${pc_flags[@]}" -o "$work/pc_c_static"
  "$work/pc_c_static" || fail "pkg-config static C caller"
  read -r -a pc_match_flags <<<"$(pkg-config --static --cflags --libs subsetpick-match)"
  quiet cc -std=c11 -Wall -Wextra -Werror "$src/tests/match/c_caller.c" "${pc_match_flags[@]}" -o "$work/pc_match_static"
  "$work/pc_match_static" || fail "pkg-config static C caller of the matching routine"
  ! ldd "$work/pc_c_static" | grep libsubsetpick >/dev/null || fail "static consumer still needs a shared library"

  step "static: installed CLI"
  check_cli "$static"
}
static_checks >"$work/static.out" 2>&1 &
static_pid=$!

# ---------------------------------------------------------------- shared
shared=$work/shared
build_and_install shared "$shared" "$shared"

step "shared: exported symbols"
lib=$(find "$shared" -name 'libsubsetpick.so.*' -type f -print -quit)
[[ -n $lib ]] || fail "no shared library installed"
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
[[ $exported == "subsetpick " ]] || fail "the shared library exports: $exported"
match_lib=$(find "$shared" -name 'libsubsetpick_match.so.*' -type f -print -quit)
[[ -n $match_lib ]] || fail "no shared matching library installed"
exported=$(nm -D --defined-only "$match_lib" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ')
[[ $exported == "subsetpick_match subsetpick_match_defaults subsetpick_match_free subsetpick_match_message subsetpick_match_row subsetpick_match_summary " ]] ||
  fail "the matching library exports: $exported"

consumer_cmake shared "$shared"
ldd "$work/consumer-shared/consumer_cases" | grep "$shared/" >/dev/null ||
  fail "find_package consumer is not linked to the installed library"

step "shared: pkg-config consumers (cc, c++)"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(pc_dir_of "$shared")
libdir=$(pkg-config --variable=libdir subsetpick)
read -r -a pc_flags <<<"$(pkg-config --cflags --libs subsetpick)"
quiet cc -std=c11 -Wall -Wextra -Werror "$src/tests/c_caller.c" "${pc_flags[@]}" -o "$work/pc_c_caller"
LD_LIBRARY_PATH=$libdir "$work/pc_c_caller" || fail "pkg-config C caller"
read -r -a pc_match_flags <<<"$(pkg-config --cflags --libs subsetpick-match)"
quiet cc -std=c11 -Wall -Wextra -Werror "$src/tests/match/c_caller.c" "${pc_match_flags[@]}" -o "$work/pc_match_c"
LD_LIBRARY_PATH=$libdir "$work/pc_match_c" || fail "pkg-config C caller of the matching routine"

# The worked-case table from C++ through pkg-config.
read -r -a gtest_flags <<<"$(pkg-config --cflags --libs gtest_main)"
quiet c++ -std=c++17 -Wall -Wextra -Werror -I"$src/tests" "$src/tests/install_consumer/consumer_cases.cpp" \
  "${pc_flags[@]}" -o "$work/pc_cases"
LD_LIBRARY_PATH=$libdir "$work/pc_cases" || fail "pkg-config C++ consumer (cases)"

# The differential run: the installed library against the plain walk, which
# the consumer project compiles from the routine's sources with the
# project's own source list and number flags (cmake/SubsetpickCore.cmake).
step "shared: differential run, installed library against the plain walk"
quiet cmake -S "$src/tests/install_consumer" -B "$work/consumer-differential" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$shared" -DSUBSETPICK_SOURCE_DIR="$src"
quiet cmake --build "$work/consumer-differential" -j "$jobs" --target consumer_differential
differential=$work/consumer-differential/consumer_differential
nm "$differential" | grep -E '^ +U subsetpick$' >/dev/null ||
  fail "the differential program does not take subsetpick from the installed library"
ldd "$differential" | grep "$shared/" >/dev/null ||
  fail "the differential program is not linked to the installed library"
LD_LIBRARY_PATH=$libdir quiet "$differential" --gtest_filter='WorkedCase*:InputKinds*' --gtest_brief=1
# One process per kind of input, spread over the cores.
LD_LIBRARY_PATH=$libdir "$differential" --gtest_list_tests --gtest_filter='Kinds/*' |
  awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}' >"$work/kinds"
[[ $(wc -l <"$work/kinds") -ge 10 ]] || fail "expected the differential kinds, got: $(cat "$work/kinds")"
export LD_LIBRARY_PATH=$libdir work differential
# shellcheck disable=SC2016
if ! xargs -P "$jobs" -I{} sh -c \
  'log="$work/diff-$(echo "$1" | tr / _).log"; "$differential" --gtest_filter="$1" >"$log" 2>&1 || { cat "$log"; exit 1; }' \
  _ {} <"$work/kinds"; then
  fail "installed library differs from the plain walk"
fi
unset LD_LIBRARY_PATH
grep -h '^differential:' "$work"/diff-*.log | head -n 1
echo "installed library matches the plain walk: $(wc -l <"$work/kinds") kinds of input"

step "shared: installed CLI"
check_cli "$shared"
# Every kind of bad input, and the output forms, against the installed CLI.
quiet c++ -std=c++17 -O1 -pthread -I"$src/tests" -I"$shared/include" "$src/tests/test_cli.cpp" \
  -DSUBSETPICK_CLI_PATH="\"$shared/bin/subsetpick-cli\"" "${gtest_flags[@]}" -o "$work/installed_cli_tests"
quiet "$work/installed_cli_tests" --gtest_brief=1

static_status=0
wait "$static_pid" || static_status=$?
cat "$work/static.out"
[[ $static_status -eq 0 ]] || fail "static checks (above)"

echo "install-check: all checks passed in $((SECONDS - start)) s"
