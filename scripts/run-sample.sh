#!/usr/bin/env bash
# Starts N47 on the bundled sample routes. With the fare-data folder left
# empty, route files are looked up in the current folder, so run it there.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/data/sample"
exec "$root/$build/bin/N47"
