#!/usr/bin/env bash
# libFuzzer differential target (clang, ASan + UBSan): the fast search
# against the plain walk for a bounded time, from a generated seed corpus.
# SUBSETPICK_FUZZ_SECONDS overrides the 60 s budget.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz
# Only what this stage runs: the shipped libraries are built and tested by
# the other stages (the fuzz targets compile the routine's sources themselves).
cmake --build --preset fuzz -j "$(nproc)" --target subsetpick_fuzz_corpus \
  subsetpick_fuzz_differential subsetpick_fuzz_differential_small_tables

out=build/fuzz/fuzz
seeds="$out/corpus-seed"
work="$out/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$work"
"$out/subsetpick_fuzz_corpus" "$seeds"

# Findings (crash-*, with the block's bytes) land in $out/artifacts.  One
# worker per core (at most 8): the stages run one after another, so the
# cores are free, and the walk dominates each input's cost.
workers=$(nproc)
(( workers > 8 )) && workers=8
mkdir -p "$out/artifacts"
# Half the time each: the shipped sizes, then sizes so small that short
# blocks reach the fast search's table path.
seconds="${SUBSETPICK_FUZZ_SECONDS:-60}"
half=$(( (seconds + 1) / 2 ))
for target in subsetpick_fuzz_differential subsetpick_fuzz_differential_small_tables; do
  mkdir -p "$work/$target"
  "$out/$target" -fork="$workers" \
    -max_total_time="$half" -max_len=132 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/" \
    "$work/$target" "$seeds"
done
