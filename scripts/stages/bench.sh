#!/usr/bin/env bash
# Builds the benchmark and runs it briefly, up to 20 items, to see that it
# works and that the fast search and the plain walk still agree on its
# inputs.  Not a measurement: see docs/performance.md for the full run.
# Then the worst-case finder, briefly: at 32 items it only times (a slow
# input does not fail the stage); on 16 items against the lowered sizes it
# checks every answer against the plain walk, and a difference fails.
set -euo pipefail
cmake --preset bench
cmake --build --preset bench --target subsetpick_bench subsetpick_worst_case_finder \
  subsetpick_worst_case_finder_small_tables
build/bench/bench/subsetpick_bench --max_n=20 --walk_max_n=20 \
  --benchmark_repetitions=2 --benchmark_min_time=0.01 --benchmark_color=false
build/bench/bench/subsetpick_worst_case_finder --seconds=15 --call_cap=1 --top=3
build/bench/bench/subsetpick_worst_case_finder_small_tables --seconds=10 --n=16 --check --top=1
