#!/usr/bin/env bash
# Builds and starts the program on the bundled sample routes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
bash "$root/scripts/build.sh"
exec bash "$root/scripts/run-sample.sh" "$build"
