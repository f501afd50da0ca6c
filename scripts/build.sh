#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $BUILD).
#   scripts/build.sh [TARGET...]   only those targets (and what they need)
# N47_DEPS=run installs only what building and running need; N47_SANITIZE
# (for instance address,undefined) builds everything with those sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/build-dir.sh"
bash "$root/scripts/install-deps.sh" "${N47_DEPS:-test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DN47_SANITIZE="${N47_SANITIZE:-}"
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
