#!/usr/bin/env bash
# The benchmark's summary at 28 and 32 items for every kind, in the form of
# the tables in docs/performance.md, and optionally set beside an earlier
# one.
#
#   bench/compare.sh [BEFORE]
#
# Builds the bench preset (Release), runs the fast search's benchmarks at 28
# and 32 items pinned to the cores in $CORES (default 14,15), and prints the
# summary table; the whole output is kept in $OUT (default
# build/bench/compare-<time>.txt).  BEFORE is a file holding an earlier
# summary table (a saved output, or the "before" table copied out of
# docs/performance.md): then a second table gives both minima per kind and
# their ratio, with the earlier spread for judging it.
# Extra benchmark options go in $BENCH_ARGS (e.g. --benchmark_repetitions=9).
# $BENCH names another benchmark program to run instead of building this
# tree's, e.g. one built from an earlier commit in a second worktree, so
# that before and after run in one sitting (this machine drifts by half
# from one hour to the next):
#   git worktree add /tmp/before <commit> && (cd /tmp/before && cmake --preset bench &&
#     cmake --build --preset bench --target subsetpick_bench)
#   BENCH=/tmp/before/build/bench/bench/subsetpick_bench bench/compare.sh > before.txt
#   bench/compare.sh before.txt
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${CORES:-14,15}
out=${OUT:-build/bench/compare-$(date -u +%Y%m%dT%H%M%S).txt}

bench=${BENCH:-}
if [ -z "$bench" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target subsetpick_bench >/dev/null
  bench=build/bench/bench/subsetpick_bench
fi
mkdir -p "$(dirname "$out")"
# shellcheck disable=SC2086
taskset -c "$cores" "$bench" --benchmark_filter='fast/.*/(28|32)/' \
  --benchmark_color=false ${BENCH_ARGS:-} >"$out" 2>&1
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), cores $cores"
echo "benchmark: $bench; full output: $out"
echo
grep '^|' "$out"

if [ $# -ge 1 ]; then
  echo
  awk -F'|' '
    function seconds(text,   v, u) {
      if (text !~ /[0-9]/) return -1
      split(text, p, " "); v = p[1] + 0; u = p[2]
      if (u == "ns") return v * 1e-9; if (u == "us") return v * 1e-6
      if (u == "ms") return v * 1e-3; if (u == "min") return v * 60
      return v
    }
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    # Rows: | kind | n | words | reps | min | median | max | spread | ... ;
    # older tables without reps and spread: | kind | n | words | min | median | max | ...
    function minColumn(nf) { return nf >= 12 ? 6 : 5 }
    FNR == 1 { file++ }
    /^\| [A-Za-z]/ && $2 !~ /kind/ {
      key = trim($2) "/" trim($3)
      if (file == 1) { before[key] = trim($(minColumn(NF))); spread[key] = NF >= 12 ? trim($9) : "-" }
      else { order[++rows] = key; after[key] = trim($(minColumn(NF))) }
    }
    END {
      print "| kind | n | before min | before spread | after min | after / before |"
      print "|---|---:|---:|---:|---:|---:|"
      for (i = 1; i <= rows; i++) {
        k = order[i]; split(k, kn, "/")
        known = k in before
        b = known ? seconds(before[k]) : -1; a = seconds(after[k])
        ratio = (b > 0 && a > 0) ? sprintf("%.3g", a / b) : "-"
        printf "| %s | %s | %s | %s | %s | %s |\n", kn[1], kn[2], known ? before[k] : "-",
               known ? spread[k] : "-", after[k], ratio
      }
    }' "$1" "$out"
fi
