#!/usr/bin/env bash
# Native library, CLI and unit tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset native
cmake --build --preset native
ctest --preset native
