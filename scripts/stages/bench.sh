#!/usr/bin/env bash
# Builds the benchmarks and runs them briefly, up to 20 items, to see that it
# works and that the fast search and the plain walk still agree on its
# inputs.  Not a measurement: see docs/performance.md for the full run.
# Then the worst-case finder, briefly: at 32 items it only times (a slow
# input does not fail the stage); on 16 items against the lowered sizes it
# checks every answer against the plain walk, and a difference fails.
# Each program here runs on one core, so the 32-item finder runs beside the
# others (its output follows theirs); on two cores neither waits for a core.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 4)
cmake --preset bench
cmake --build --preset bench -j "$jobs" --target subsetpick_bench subsetpick_worst_case_finder \
  subsetpick_worst_case_finder_small_tables subsetpick_match_bench
finder_log=build/bench/worst_case_finder.log
build/bench/bench/subsetpick_worst_case_finder --seconds=15 --call_cap=1 --top=3 >"$finder_log" 2>&1 &
finder_pid=$!
build/bench/bench/subsetpick_bench --max_n=20 --walk_max_n=20 \
  --benchmark_repetitions=2 --benchmark_min_time=0.01 --benchmark_color=false
build/bench/bench/subsetpick_worst_case_finder_small_tables --seconds=10 --n=16 --check --top=1
# The matching routine's inputs, each a few times.
build/bench/bench/subsetpick_match_bench --benchmark_min_time=0.01 --benchmark_color=false
finder_status=0
wait "$finder_pid" || finder_status=$?
cat "$finder_log"
exit "$finder_status"
