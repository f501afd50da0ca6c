#!/usr/bin/env bash
# Draws the README's pictures of the board, the panel and the options dialog
# with the program's own windows (n47-render, no display needed).
#   scripts/docs-pictures.sh [BUILD]   (default $BUILD, else build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${BUILD:-build}}
source "$root/scripts/build-dir.sh"
render=$build/bin/n47-render
cd "$root"
"$render" data/sample/1.hy3 --stop 12 -o docs/board.png
"$render" data/sample/1.hy3 --stop 12 --window panel -o docs/panel.png
"$render" data/sample/1.hy3 --window options -o docs/options.png
echo "docs/board.png, docs/panel.png, docs/options.png drawn"
# The import window draws itself (built with the tests).
if [ -x "$build/bin/route_importer" ]; then
    QT_QPA_PLATFORM=offscreen "$build/bin/route_importer" --fare-folder data/sample \
        --picture docs/route-import.png data/gtfs-jp/gtfs.1013.joshin_bus.zip
    echo "docs/route-import.png drawn"
fi
