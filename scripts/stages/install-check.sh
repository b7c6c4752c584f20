#!/usr/bin/env bash
# Placeholder until this stage is built.
set -euo pipefail
echo "stage install-check: nothing yet"
