#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $BUILD).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/$build" -j "$(nproc)"
