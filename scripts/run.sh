#!/usr/bin/env bash
# Builds the program (with its libraries and sound module) and the two tools
# the README uses next, n47-farefile and n47-render, but no tests or
# benchmarks; then starts the program on the bundled sample routes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
N47_DEPS=run bash "$root/scripts/build.sh" N47 n47-farefile n47-render
exec bash "$root/scripts/run-sample.sh"
