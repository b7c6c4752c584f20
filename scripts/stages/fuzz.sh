#!/usr/bin/env bash
# Placeholder until this stage is built.
set -euo pipefail
echo "stage fuzz: nothing yet"
