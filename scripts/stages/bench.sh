#!/usr/bin/env bash
# Builds the benchmarks and runs them briefly, up to 20 items, to see that it
# works and that the fast search and the plain walk still agree on its
# inputs.  Not a measurement: see docs/performance.md for the full run.
set -euo pipefail
cmake --preset bench
cmake --build --preset bench --target subsetpick_bench
build/bench/bench/subsetpick_bench --max_n=20 --walk_max_n=20 \
  --benchmark_repetitions=2 --benchmark_min_time=0.01 --benchmark_color=false
# The matching routine's inputs, each a few times.
cmake --build --preset bench --target subsetpick_match_bench
build/bench/bench/subsetpick_match_bench --benchmark_min_time=0.01 --benchmark_color=false
