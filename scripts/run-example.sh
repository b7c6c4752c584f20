#!/usr/bin/env bash
# Quick start: installs what is missing (Debian, as root or with sudo),
# builds the native preset's library and CLI, and runs the CLI's built-in
# example.  Arguments, if any, go to the CLI instead, e.g.
#   scripts/run-example.sh --target 100 45 30 27.5 19.99 12
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc 2>/dev/null || echo 2)" --target subsetpick-cli >/dev/null
exec ./build/native/tools/subsetpick-cli "$@"
