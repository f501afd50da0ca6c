#!/usr/bin/env bash
# Builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
bash "$root/scripts/build.sh"
cd "$root/$build"
ctest --output-on-failure -j "$(nproc)"
