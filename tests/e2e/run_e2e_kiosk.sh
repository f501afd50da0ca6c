#!/usr/bin/env bash
# The board full screen on the second of two monitors, and zoomed: the real
# N47 on a private Xvfb screen split into two monitors (RandR, which the
# server also answers as Xinerama).
#   run_e2e_kiosk.sh path/to/N47 [--wm]
set -uo pipefail

n47=${1:?usage: run_e2e_kiosk.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
E2E_SCREEN=3200x1080x24 e2e_start_display
kiosk=("python3" "$here/kiosk_probe.py")
"${kiosk[@]}" monitors 1280x1024+0+0 1920x1080+1280+0 || fail "cannot split the screen into two monitors"

board_is() { # X Y W H SECONDS: the board window settles there
    local deadline=$((SECONDS + $5)) got
    while :; do
        got=$(geometry "$board")
        [ "$got" = "$1 $2 $3 $4" ] && return 0
        [ $SECONDS -ge $deadline ] && break
        sleep 0.1
    done
    fail "board at $got, not $*"
}
key() { # KEYS: sent to the panel
    focus_window "$panel"
    xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
}

step "--fullscreen 1: the board alone on the second monitor"
e2e_start_n47 "$n47" --fullscreen 1
panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
board_is 1280 0 1920 1080 10
read -r px py pw ph < <(geometry "$panel")
[ $((px + pw)) -le 1280 ] || fail "the panel left the first monitor: ${pw}x${ph} at $px,$py"
sleep 0.5
"${kiosk[@]}" fills 1280 0 1920 1080 || fail "full-screen board"

step "F11: back to the board's window, Ctrl++ zooms it, F11 full screen again"
key F11
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not come back"
read -r bx by bw bh < <(geometry "$board")
[ "$bw,$bh" = "1018,305" ] || fail "board ${bw}x${bh} after full screen"
key ctrl+plus
board_is "$bx" "$by" 1120 336 5 # 110 %
key ctrl+minus ctrl+minus
board_is "$bx" "$by" 916 275 5 # 90 %
key F11
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "no full-screen board"
board_is 1280 0 1920 1080 10
sleep 0.5
"${kiosk[@]}" fills 1280 0 1920 1080 || fail "full-screen board after F11"
key F11
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not come back"
board_is "$bx" "$by" 916 275 5
grep -q 'Zoom=90' "$work/config/N47/N47.conf" || fail "zoom not kept in N47.conf: $(cat "$work/config/N47/N47.conf")"
step "ok"
