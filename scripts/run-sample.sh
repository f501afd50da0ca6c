#!/usr/bin/env bash
# Starts N47 on the bundled sample routes. With the fare-data folder left
# empty, route files are looked up in the current folder, so run it there.
#   scripts/run-sample.sh [BUILD]   (default $BUILD, else build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${BUILD:-build}}
source "$root/scripts/build-dir.sh"
cd "$root/data/sample"
exec "$build/bin/N47"
