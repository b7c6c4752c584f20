#!/usr/bin/env bash
# Runs every test: installs what is missing (Debian, as root or with sudo),
# then each stage in turn.  Stages live in scripts/stages/, one per concern.
# A failed stage does not stop the run: every stage runs, the summary names
# the ones that failed, and the exit status is non-zero if any did.
#
#   scripts/test-all.sh                 every stage, in the default order
#   scripts/test-all.sh native cross    only the stages named
#   scripts/test-all.sh --help          the stages there are
set -uo pipefail
cd "$(dirname "$0")/.."

default_stages=(native install-check sanitize windows cross fuzz bench)

usage() {
  echo "usage: scripts/test-all.sh [stage...]"
  echo "stages (default order): ${default_stages[*]}"
  local extra=()
  for f in scripts/stages/*.sh; do
    local name
    name=$(basename "$f" .sh)
    [[ " ${default_stages[*]} " == *" $name "* ]] || extra+=("$name")
  done
  [[ ${#extra[@]} -eq 0 ]] || echo "other stages: ${extra[*]}"
}

stages=("${default_stages[@]}")
if [[ $# -gt 0 ]]; then
  stages=("$@")
fi
for stage in "${stages[@]}"; do
  if [[ $stage == -h || $stage == --help ]]; then
    usage
    exit 0
  fi
  if [[ ! -f scripts/stages/${stage}.sh ]]; then
    echo "test-all: no stage '${stage}'" >&2
    usage >&2
    exit 2
  fi
done

bash scripts/install-deps.sh "${stages[@]}" || { echo "test-all: installing what the stages need failed" >&2; exit 1; }

passed=()
failed=()
for stage in "${stages[@]}"; do
  echo "=== stage: ${stage} ==="
  stage_start=$SECONDS
  status=0
  bash "scripts/stages/${stage}.sh" || status=$?
  if [[ $status -eq 0 ]]; then
    passed+=("$stage")
    echo "=== stage ${stage}: passed ($((SECONDS - stage_start)) s) ==="
  else
    failed+=("$stage")
    echo "=== stage ${stage}: FAILED with status ${status} ($((SECONDS - stage_start)) s) ==="
  fi
done

echo "stages: ${#passed[@]} passed, ${#failed[@]} failed (${SECONDS} s)"
[[ ${#passed[@]} -eq 0 ]] || echo "passed: ${passed[*]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
