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
e2e_init "${4:-}"
e2e_start_display

routes="$work/routes"
mkdir -p "$routes" "$work/config" "$work/tool"
cp "$feed_src" "$work/feed.zip" || fail "no feed at $feed_src"
# The pattern to pick: the tool's listing names its first trip.
trip=$("$farefile" gtfs "$work/feed.zip" | sed -n 's/^  --trip \([^ ]*\) .*/\1/p' | sed -n 6p)
[ -n "$trip" ] || fail "the tool listed no sixth pattern"
"$farefile" gtfs "$work/feed.zip" --trip "$trip" --route-number 7 --out "$work/tool" >/dev/null ||
    fail "the tool did not write the route"
(
    cd "$work" || exit 1
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec "$importer" --fare-folder "$routes"
) >>"$work/n47.log" 2>&1 &
n47_pid=$!

win=$(find_window '^路線データの取り込み$' 20) || fail "the import window did not appear"
focus_window "$win"
read -r wx wy _ _ < <(geometry "$win")
step "import window at $wx,$wy"

# The bar lies at (4, 4) in the window; its controls are placed in twips.
click() { # LEFT TOP WIDTH HEIGHT of a bar control, in twips: click its centre
    xdotool mousemove $((wx + 4 + $(twips_px $(($1 + $3 / 2))))) $((wy + 4 + $(twips_px $(($2 + $4 / 2))))) click 1 ||
        fail "click at $1,$2"
    sleep 0.3
}
feed_box() { click 1200 60 5400 330; }
filter_box() { click 1200 480 2400 330; }
route_box() { click 4620 480 1100 330; }
import_button() { click 11040 480 1380 330; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }
title_is() { # TEXT SECONDS
    for _ in $(seq $(($2 * 10))); do
        [ "$(xdotool getwindowname "$win")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "title \"$(xdotool getwindowname "$win")\", wanted \"$1\""
}

# --- the feed read: its name comes into the title when it is listed
feed_box
type_text "$work/feed.zip"
keys Return
title_is "路線データの取り込み - feed.zip" 30
step "feed read"

# --- the pattern by its first trip, route 7, written
filter_box
type_text "$trip"
keys Return
route_box
keys ctrl+a
type_text 7
keys Tab
import_button
box=
for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --name '^路線データの取り込み$' 2>/dev/null); do
        [ "$id" != "$win" ] && box=$id
    done
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no question whether to set the route on the board"
focus_window "$box"
keys Return # yes, the default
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
