#!/usr/bin/env bash
# Drives the real N47 binary on a private Xvfb screen with xdotool and checks
# what the board shows from screenshots.
#   run_e2e.sh path/to/N47
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
set -uo pipefail

n47=${1:?usage: run_e2e.sh path/to/N47}
here=$(cd "$(dirname "$0")" && pwd)
probe=("python3" "$here/e2e_x11.py")
keep=${E2E_KEEP:-$PWD} # where a failure's screenshot and log are left

for tool in Xvfb xdotool import python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
[ -x "$n47" ] || { echo "FAIL: no executable at $n47"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
n47_pid=
cleanup() {
    [ -n "$n47_pid" ] && kill "$n47_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

step() { echo "-- [${SECONDS}s] $*"; }
fail() {
    echo "FAIL: $*"
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$keep/e2e-failure.png" 2>/dev/null && echo "screen: $keep/e2e-failure.png"
    fi
    [ -f "$work/n47.log" ] && { echo "N47 output:"; tail -n 30 "$work/n47.log"; cp "$work/n47.log" "$keep/e2e-n47.log"; }
    exit 1
}
alive() { kill -0 "$n47_pid" 2>/dev/null; }
wait_gone() { # NAME-REGEX WHAT: the visible window of that name closes within 5 s
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "$2"
}

# --- screen: Xvfb picks a free display number itself and reports it
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$work/display")"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
step "Xvfb on $DISPLAY, ${screen_w}x${screen_h}"

# --- program: its own copy, so the settings file it writes beside itself
# stays in the temporary folder; route files are found in the current folder.
cp "$n47" "$work/N47"
"${probe[@]}" hy3 "$work/12.hy3" || fail "cannot write the route fixture"
cd "$work" || fail "no work folder"
# One pixel per logical pixel whatever the caller's scaling settings.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ./N47 >"$work/n47.log" 2>&1 &
n47_pid=$!

find_window() { # NAME-REGEX SECONDS: id of the first visible match
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -le $deadline ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        alive || return 1
        sleep 0.1
    done
    return 1
}
panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
geometry() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | tr '\n' ' '; }
read -r bx by bw bh < <(geometry "$board")
read -r px py pw ph < <(geometry "$panel")
step "board ${bw}x${bh} at $bx,$by; panel ${pw}x${ph} at $px,$py"
[ "$bx,$by" = "0,0" ] || fail "board not at the top left"
[ "$bw,$bh" = "1018,305" ] || fail "board size ${bw}x${bh}"
[ $((px + pw)) -eq "$screen_w" ] && [ $((py + ph)) -eq "$screen_h" ] || fail "panel not at the bottom right"

# --- input: controls by their twip boxes (left top width height) on the panel
twips_px() { echo $((($1 * 2 + 15) / 30)); }
click_box() { # LEFT TOP WIDTH HEIGHT [CLICKS]: click the box's centre, in twips
    local x y
    x=$(twips_px $(($1 + $3 / 2)))
    y=$(twips_px $(($2 + $4 / 2)))
    xdotool mousemove $((px + x)) $((py + y)) click --repeat "${5:-1}" --delay 120 1 ||
        fail "click at $x,$y"
}
# Keypad keys lie in the keypad frame, which sits at 30, -60.
key_box=(
    "360 1755 450 405"                                    # 0
    "360 1335 450 390" "840 1335 450 390" "1320 1335 450 390" # 1 2 3
    "360 915 450 390" "840 915 450 390" "1320 915 450 390"    # 4 5 6
    "360 510 450 390" "840 510 450 390" "1320 510 450 390"    # 7 8 9
    "840 1755 450 390" "1320 1755 450 390"                # 系統 区間
)
press_key() { click_box ${key_box[$1]}; }
press_reset() { click_box 360 2190 1380 315; }   # Command1(1) "リセット"
press_back() { click_box 2070 495 645 750; }     # Command2(0) "データ戻し"
press_forward() { click_box 2730 495 690 750; }  # Command2(1) "データ送り"
press_clear() { click_box 2130 75 1275 375; }    # Check1 "表示消去"
press_light() { click_box $((3465 + 90 + $1 * 525)) $((60 + 240)) 480 390; } # Option4(i) in Frame2

# --- board checks
lit_first() { # N: cells 1 … N lit, the rest dark
    local s
    s=$(printf '%*s' "$1" '' | tr ' ' 1)
    printf '%s%s' "$s" "$(printf '%*s' $((126 - $1)) '' | tr ' ' 0)"
}
cells() { "${probe[@]}" cells "$bx" "$by"; }
expect_cells() { # PATTERN SECONDS WHAT: wait until the board shows PATTERN
    local deadline=$((SECONDS + $2)) got
    while :; do
        got=$(cells) || fail "screenshot failed"
        [ "$got" = "$1" ] && return 0
        [ $SECONDS -ge $deadline ] && break
        sleep 0.1
    done
    fail "$3: expected $1, saw $got"
}
expect_still() { # PATTERN WHAT: after a pause, the board still shows PATTERN
    sleep 0.8
    local got
    got=$(cells) || fail "screenshot failed"
    [ "$got" = "$1" ] || fail "$2: expected $1, saw $got"
}
dark=$(lit_first 0)

step "before any route: board dark, step buttons dead"
expect_cells "$dark" 5 "board at start"
press_forward
expect_still "$dark" "データ送り before any route"

step "keypad: a route without a fare file is refused"
click_box 1030 2040 10 10 2 # double-click the digit-list frame's empty foot: keypad in front
press_key 10; press_key 9; press_key 9
press_reset
message=$(find_window '^N47$' 5) || fail "no message for a missing fare file"
timeout 5 xdotool windowfocus --sync "$message" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_gone '^N47$' "message still open after OK"
expect_still "$dark" "board after a refused route"
press_forward
expect_still "$dark" "データ送り after a refused route"

step "keypad: route 12, section 1, reset"
press_key 10; press_key 1; press_key 2
press_key 11; press_key 1
# Route display Label2(0) at 255,120 twips, 810 x 315, orange text.
orange=$("${probe[@]}" count $((px + 17)) $((py + 8)) 54 21 255 128 0 60) || fail "screenshot failed"
[ "$orange" -gt 10 ] || fail "route display shows nothing after typing"
ms() { echo $(($(date +%s%N) / 1000000)); }
section_shown() { # orange pixels of the section display Label2(2), at 1320,120 twips, 465 x 270
    "${probe[@]}" count $((px + 88)) $((py + 8)) 31 18 255 128 0 60
}
[ "$(section_shown)" -gt 5 ] || fail "section display shows nothing after typing"
reset_at=$(ms)
press_reset
lamp_deadline=$((SECONDS + 3))
while :; do # every cell shows all segments lit
    lamp=$("${probe[@]}" lamp "$bx" "$by") || fail "screenshot failed"
    [ "$lamp" = lit ] && break
    [ $SECONDS -ge $lamp_deadline ] && fail "lamp test: $lamp"
    sleep 0.05
done
# The panel takes no input while the cells are lit: a press of 区間, which
# would empty the section display, is dropped. Only tried while the lamp
# test surely lasts (it runs 3 s from the reset).
if [ $(($(ms) - reset_at)) -lt 1500 ]; then
    press_key 11
    expect_cells "$(lit_first 10)" 8 "stop 1 after the lamp test"
    [ "$(section_shown)" -gt 5 ] || fail "a key pressed during the lamp test was taken"
else
    echo "   (lamp test seen late; input during it not tried)"
    expect_cells "$(lit_first 10)" 8 "stop 1 after the lamp test"
fi

step "stepping"
masks() { "${probe[@]}" masks "$bx" "$by"; }
# Fingerprints of the figures at each stop: cell k shows 100·stop + k.
declare -a seen
seen[1]=$(masks)
press_back
expect_still "$(lit_first 10)" "データ戻し at the first stop"
for s in 2 3 4 5; do
    press_forward
    expect_cells "$(lit_first $((10 * s)))" 5 "データ送り to stop $s"
    seen[s]=$(masks)
done
press_forward
expect_still "$(lit_first 50)" "データ送り at the last stop"
read -ra one <<<"${seen[1]}"
read -ra two <<<"${seen[2]}"
for k in $(seq 0 9); do
    [ "${one[k]}" != "${two[k]}" ] || fail "cell $((k + 1)) shows the same figures at stops 1 and 2"
done
[ "${one[0]}" != "${one[1]}" ] || fail "cells 1 and 2 show the same figures at stop 1"
press_back
expect_cells "$(lit_first 40)" 5 "データ戻し to stop 4"
[ "$(masks)" = "${seen[4]}" ] || fail "stop 4 looks different after coming back"

step "display clear"
press_clear
expect_cells "$dark" 5 "表示消去 pressed"
press_forward
expect_still "$dark" "データ送り while cleared"
press_clear
expect_cells "$(lit_first 40)" 5 "表示消去 released"

step "backlight"
label_pixels() { "${probe[@]}" labels "$bx" "$by" "$@"; }
expect_labels() { # R G B WHAT: wait until the label texts show in that colour
    local deadline=$((SECONDS + 5)) n
    while :; do
        n=$(label_pixels "$1" "$2" "$3") || fail "screenshot failed"
        [ "$n" -gt 100 ] && return 0
        [ $SECONDS -ge $deadline ] && break
        sleep 0.1
    done
    fail "$4: $n label pixels of $1,$2,$3"
}
expect_labels 255 255 255 "labels under OFF"
press_light 1
expect_labels 192 255 192 "labels under ON1"
[ "$(label_pixels 255 255 255)" -eq 0 ] || fail "white labels left under ON1"
press_light 2
expect_labels 255 192 128 "labels under ON2"
press_light 0
expect_labels 255 255 255 "labels under OFF again"
[ "$(cells)" = "$(lit_first 40)" ] || fail "backlight touched the cells"

step "dragging the board"
drag() { # FROM-X FROM-Y BY-X BY-Y, screen pixels, left button held
    xdotool mousemove "$1" "$2" mousedown 1 || fail "mouse down"
    for i in 1 2 3 4 5; do
        xdotool mousemove $(($1 + $3 * i / 5)) $(($2 + $4 * i / 5))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
}
drag $((bx + 5)) $((by + 150)) 60 40 # the housing left of the cells
read -r bx by _ _ < <(geometry "$board")
[ "$bx,$by" = "60,40" ] || fail "board dragged by its surface is at $bx,$by, not 60,40"
drag $((bx + 45)) $((by + 48)) 80 30 # on cell 1
read -r nx ny _ _ < <(geometry "$board")
[ "$nx,$ny" = "$bx,$by" ] || fail "board moved when dragged by a cell, to $nx,$ny"
[ "$(cells)" = "$(lit_first 40)" ] || fail "board shows other cells after the drag"

step "closing the panel: No, then Yes"
ask_close() { # the window system's close request, as a close box sends it
    "${probe[@]}" close "$panel" || fail "close request"
    question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
}
answer() { # KEY: typed into the question box
    timeout 5 xdotool windowfocus --sync "$question" 2>/dev/null || true
    xdotool key --clearmodifiers "$1" || fail "key $1"
}
ask_close
answer Escape # No
wait_gone '^ルミナの終了確認$' "question still open after No"
alive || fail "program ended after No"
expect_still "$(lit_first 40)" "board after No"
find_window '^集中操作盤$' 1 >/dev/null || fail "panel gone after No"
find_window '^ルミナ - 型番:N47$' 1 >/dev/null || fail "board gone after No"
press_forward
expect_cells "$(lit_first 50)" 5 "データ送り after No"

ask_close
answer y # Yes
for _ in $(seq 100); do alive || break; sleep 0.1; done
alive && fail "program still running after Yes"
wait "$n47_pid"
rc=$?
n47_pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after Yes"
step "settings file written: $([ -f "$work/N47.in4" ] && echo yes || echo no)"
echo "PASS"
