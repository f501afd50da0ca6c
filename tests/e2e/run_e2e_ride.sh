#!/usr/bin/env bash
# A timetable ride end to end: the real N47 started with --ride on the sample
# route 1 and its timetable at x60, from stop 20 of 32; the board read from
# the screen. Pause (P) holds it, resume (P) goes on, x1 (Ctrl+1) holds it and
# x60 (Ctrl+6) goes on, "データ送り" (Right) during the ride steps once and
# pauses the ride, which then never steps that stop again; resumed, it runs
# to the last stop and stays there. The stops seen are only ever one more
# than the one before.
#   run_e2e_ride.sh path/to/N47 [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

n47=${1:?usage: run_e2e_ride.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
e2e_start_display

cp "$root/data/sample/1.hy3" "$root/data/sample/1tp.csv" "$root/data/sample/1tt.csv" "$work/"
e2e_start_n47 "$n47" --ride 1 --speed 60 --from 20

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
wait_placed "$board" 0 0 || fail "board at $ox,$oy, not at the top left"
read -r bx by _ _ < <(geometry "$board")

# The stop on the board: on route 1, stop n lights the fares of tickets 1 ... n.
seen=()
stop_now() {
    local cells
    cells=$("${probe[@]}" cells "$bx" "$by") || fail "screenshot failed"
    cells=${cells//0/}
    shown=${#cells}
    if [ ${#seen[@]} -eq 0 ] || [ "${seen[-1]}" != "$shown" ]; then
        seen+=("$shown")
    fi
}
# Waits up to SECONDS for the board to show more than stop AFTER; sets shown.
wait_past() { # AFTER SECONDS WHAT
    local deadline=$((SECONDS + $2))
    while :; do
        stop_now
        [ "$shown" -gt "$1" ] && return 0
        [ $SECONDS -ge $deadline ] && break
        sleep 0.1
    done
    fail "$3: the board stayed at stop $shown"
}
# The board keeps stop STOP for SECONDS: longer than any stop-to-stop time of
# the timetable at x60 (at most 2.2 s from stop 20 on).
hold() { # STOP SECONDS WHAT
    local until=$((SECONDS + $2))
    while [ $SECONDS -lt $until ]; do
        stop_now
        [ "$shown" = "$1" ] || fail "$3: the board went from stop $1 to $shown"
        sleep 0.2
    done
}
key() { focus_window "$panel"; xdotool key --clearmodifiers "$1" || fail "key $1"; }

step "the ride starts at stop 20 and steps by itself"
# Every cell lights for a moment first, as the lamp test does at a route setting.
deadline=$((SECONDS + 20))
while :; do
    stop_now
    [ "$shown" -ge 20 ] && [ "$shown" -le 32 ] && break
    [ $SECONDS -ge $deadline ] && fail "the ride did not start: the board shows stop $shown"
    sleep 0.1
done
[ "$shown" -le 22 ] || fail "the ride began at stop $shown, not 20"
seen=("$shown")
wait_past "$shown" 10 "the first step of the ride"

step "P pauses"
key p
sleep 0.5
stop_now
paused=$shown
hold "$paused" 3 "paused"

step "P resumes"
key p
wait_past "$paused" 10 "resumed"

step "x1 (Ctrl+1) holds the board a minute a stop"
key ctrl+1
sleep 0.5
stop_now
slow=$shown
hold "$slow" 3 "at x1"
step "x60 (Ctrl+6) goes on"
key ctrl+6
wait_past "$slow" 10 "back at x60"

step "データ送り (Right) during the ride: one step, and the ride pauses"
stop_now
before=$shown
key Right
wait_past "$before" 5 "the manual step"
[ "$shown" -eq $((before + 1)) ] || fail "the manual step went from $before to $shown"
hold "$shown" 3 "after the manual step"
manual=$shown

step "P resumes from the stop the driver stepped to, to the last stop"
key p
wait_past "$manual" 10 "resumed after the manual step"
deadline=$((SECONDS + 30))
while [ "$shown" -lt 32 ] && [ $SECONDS -lt $deadline ]; do
    stop_now
    sleep 0.1
done
[ "$shown" -eq 32 ] || fail "the ride ended at stop $shown, not 32"
hold 32 3 "at the last stop"

step "every stop one after the other: ${seen[*]}"
prev=
for s in "${seen[@]}"; do
    if [ -n "$prev" ] && [ "$s" -ne $((prev + 1)) ]; then
        fail "the board went from stop $prev to $s"
    fi
    prev=$s
done

step "closing"
close_request "$panel" || fail "close request"
question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
focus_window "$question"
xdotool key --clearmodifiers y
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc"
grep -q "N47: ride of route 1 from stop 20 at x60" "$work/n47.log" || fail "no word of the ride on stderr"
echo "PASS"
