# Shared steps of the route windows' end-to-end runs (the import window and
# the fare-table editor), sourced after e2e_lib.sh. The window under test is
# $win, its client origin $wx $wy; its command bar lies at (4, 4) in it.

# PROGRAM ARGS...: a route window's own test program, in $work with the run's
# configuration folder and one pixel per logical pixel.
start_route_window() {
    (
        cd "$work" || exit 1
        unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec "$@"
    ) >>"$work/n47.log" 2>&1 &
    n47_pid=$!
}

click() { # LEFT TOP WIDTH HEIGHT of a bar control, in twips: click its centre
    xdotool mousemove $((wx + 4 + $(twips_px $(($1 + $3 / 2))))) $((wy + 4 + $(twips_px $(($2 + $4 / 2))))) click 1 ||
        fail "click at $1,$2"
    sleep 0.3
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay "${type_delay:-20}" "$1"; sleep 0.2; } # type_delay: ms per key
title_is() { # TEXT SECONDS
    for _ in $(seq $(($2 * 10))); do
        [ "$(xdotool getwindowname "$win")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "title \"$(xdotool getwindowname "$win")\", wanted \"$1\""
}

# The feed's sixth stop pattern as n47-farefile gtfs writes it, route 7 in
# $work/tool: what the import window must write too. Sets $trip.
tool_route_7() { # FARE-FILE-TOOL FEED
    # The pattern to pick: the tool's listing names its first trip.
    trip=$("$1" gtfs "$2" | sed -n 's/^  --trip \([^ ]*\) .*/\1/p' | sed -n 6p)
    [ -n "$trip" ] || fail "the tool listed no sixth pattern"
    "$1" gtfs "$2" --trip "$trip" --route-number 7 --out "$work/tool" >/dev/null ||
        fail "the tool did not write the route"
}

# In the import window $win: FEED read, the pattern of $trip picked through
# the filter, written as route 7, and "yes" to setting it on the board.
import_route_7() { # FEED
    # --- the feed read: its name comes into the title when it is listed
    click 1200 60 5400 330 # the feed box
    type_text "$1"
    keys Return
    title_is "路線データの取り込み - $(basename "$1")" 30
    step "feed read"

    # --- the pattern by its first trip, route 7, written
    click 1200 480 2400 330 # the filter
    type_text "$trip"
    keys Return
    click 4620 480 1100 330 # the route number
    keys ctrl+a
    type_text 7
    keys Tab
    click 11040 480 1380 330 # 取り込む
    local box= id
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
}
