#!/usr/bin/env bash
# Builds the program (with its libraries and sound module, no tests or
# benchmarks) and starts it on the bundled sample routes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
N47_DEPS=run bash "$root/scripts/build.sh" N47
exec bash "$root/scripts/run-sample.sh"
