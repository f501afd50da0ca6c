#!/usr/bin/env bash
# The import window on its own: a GTFS-JP feed typed into the window and
# read, one stop pattern picked through the filter, written as route 7 with
# keys and clicks and set on the board through the question that follows;
# the files must be what n47-farefile gtfs writes for the same trip.
#   run_e2e_importer.sh path/to/route_importer path/to/n47-farefile FEED.zip [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

usage="usage: run_e2e_importer.sh path/to/route_importer path/to/n47-farefile FEED.zip [--wm]"
importer=${1:?$usage}
farefile=${2:?$usage}
feed_src=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
source "$here/route_windows.sh"
e2e_init "${4:-}"
e2e_start_display

routes="$work/routes"
mkdir -p "$routes" "$work/config" "$work/tool"
cp "$feed_src" "$work/feed.zip" || fail "no feed at $feed_src"
tool_route_7 "$farefile" "$work/feed.zip"
start_route_window "$importer" --fare-folder "$routes"

win=$(find_window '^路線データの取り込み$' 20) || fail "the import window did not appear"
focus_window "$win"
read -r wx wy _ _ < <(geometry "$win")
step "import window at $wx,$wy"

import_route_7 "$work/feed.zip"
for _ in $(seq 50); do
    grep -q "^set route 7 in $routes\$" "$work/n47.log" && break
    sleep 0.1
done
grep -q "^set route 7 in $routes\$" "$work/n47.log" || fail "route 7 was not set on the board"
cmp "$routes/7.hy3" "$work/tool/7.hy3" || fail "7.hy3 is not what n47-farefile gtfs writes"
cmp "$routes/7tp.csv" "$work/tool/7tp.csv" || fail "7tp.csv is not what n47-farefile gtfs writes"
cmp "$routes/7tt.csv" "$work/tool/7tt.csv" || fail "7tt.csv is not what n47-farefile gtfs writes"
step "route 7 written as the tool writes trip $trip, and set on the board"

# --- closed
close_request "$win"
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "the window ended with status $n47_rc"
[ "$(ls "$routes" | tr '\n' ' ')" = "7.hy3 7tp.csv 7tt.csv " ] || fail "other files in the folder: $(ls "$routes")"
step "closed; done"
exit 0
