#!/usr/bin/env bash
# Runs every benchmark executable and prints its figures.
#   scripts/run-bench.sh [BUILD]   (default $BUILD, else build/)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${BUILD:-build}}
source "$root/scripts/build-dir.sh"
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$b"
done
