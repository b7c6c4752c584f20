#!/usr/bin/env bash
# Runs every test: installs what is missing (Debian, as root or with sudo),
# then each stage in turn.  Stages live in scripts/stages/, one per concern.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(native install-check sanitize windows fuzz bench)
if [[ $# -gt 0 ]]; then
  stages=("$@")
fi

bash scripts/install-deps.sh "${stages[@]}"
for stage in "${stages[@]}"; do
  echo "=== stage: ${stage} ==="
  bash "scripts/stages/${stage}.sh"
done
echo "=== all stages passed: ${stages[*]} ==="
echo "stages: ${#stages[@]} passed, 0 failed"
