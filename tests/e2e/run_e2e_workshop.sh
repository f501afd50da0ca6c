#!/usr/bin/env bash
# The import window opened from the real program's panel with its key I: a
# GTFS-JP feed read, one stop pattern picked and written as route 7 with keys
# and clicks, set on the board through the question that follows, and
# stepped: the board lights the tickets of the route's stops, as the fare
# file the tool writes for the same trip has them.
#   run_e2e_workshop.sh path/to/N47 path/to/n47-farefile FEED.zip [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

usage="usage: run_e2e_workshop.sh path/to/N47 path/to/n47-farefile FEED.zip [--wm]"
n47=${1:?$usage}
farefile=${2:?$usage}
feed_src=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
source "$here/route_windows.sh"
e2e_init "${4:-}"
e2e_start_display
[ -x "$n47" ] || fail "no executable at $n47"

routes="$work/routes"
mkdir -p "$routes" "$work/tool"
cp "$feed_src" "$work/feed.zip" || fail "no feed at $feed_src"
tool_route_7 "$farefile" "$work/feed.zip"
# The ticket numbers of the first two stops, as the tool's fare file has them.
read -r t1 t2 < <("$farefile" dump "$work/tool/7.hy3" | sed -n '1,2p' | cut -d, -f2 | tr '\n' ' ')
[ -n "$t1" ] && [ -n "$t2" ] || fail "the tool's file has no two stops"
e2e_start_n47 "$n47" --settings "$work/N47.in4" --fare-folder "$routes"

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
read -r bx by _ _ < <(geometry "$board")
expect_cells "$(lit_first 0)" 5 "board at start"

# --- the key I on the panel opens the window
focus_window "$panel"
xdotool key i
win=$(find_window '^路線データの取り込み$' 20) || fail "the import window did not appear at the key I"
focus_window "$win"
read -r wx wy _ _ < <(geometry "$win")
step "import window at $wx,$wy"
import_route_7 "$work/feed.zip"
cmp "$routes/7.hy3" "$work/tool/7.hy3" || fail "7.hy3 is not what n47-farefile gtfs writes"
cmp "$routes/7tp.csv" "$work/tool/7tp.csv" || fail "7tp.csv is not what n47-farefile gtfs writes"
step "route 7 written as the tool writes trip $trip"

# The window closed, off the board it may cover (without a window manager it
# opens at the top left).
close_request "$win"
wait_gone '^路線データの取り込み$' "the import window did not close"

# --- on the board after the lamp test: the first stop's tickets, then the next stop's
expect_cells "$(lit_first "$t1")" 10 "route 7 at its first stop"
first=$("${probe[@]}" masks "$bx" "$by") || fail "screenshot failed"
focus_window "$panel"
xdotool key Right
expect_cells "$(lit_first "$t2")" 5 "データ送り to the second stop"
[ "$("${probe[@]}" masks "$bx" "$by")" != "$first" ] || fail "the board shows the same figures at both stops"
step "route 7 set on the board and stepped"

close_request "$panel" || fail "close request"
question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
focus_window "$question"
xdotool key --clearmodifiers y
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc"
step "done"
exit 0
