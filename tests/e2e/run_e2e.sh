#!/usr/bin/env bash
# Drives the real N47 binary on a private Xvfb screen with xdotool and checks
# what the board shows from screenshots.
#   run_e2e.sh path/to/N47 [--wm]
# With --wm the screen runs the openbox window manager.
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick, python3 (or openbox and
# wmctrl with --wm) is missing.
set -uo pipefail

n47=${1:?usage: run_e2e.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
e2e_start_display
# Under a window manager a dock takes the bottom strip, as a taskbar does.
[ -n "$e2e_wm" ] && e2e_start_dock 40
[ -x "$n47" ] || fail "no executable at $n47"
"${probe[@]}" hy3 "$work/12.hy3" || fail "cannot write the route fixture"
settings=$work/restart.in4 # both runs keep their settings here
# Where the windows are made, moved and mapped, from before the start on.
"${probe[@]}" places >"$work/places.log" 2>&1 &
places_pid=$!
written_by "$places_pid" "$work/places.log" 50 && grep -q ready "$work/places.log" ||
    fail "cannot watch the windows' places"
e2e_start_n47 "$n47" --settings "$settings"

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
read -r bx by bw bh < <(geometry "$board")
read -r px py pw ph < <(geometry "$panel")
step "board ${bw}x${bh} at $bx,$by; panel ${pw}x${ph} at $px,$py"
[ "$bx,$by" = "0,0" ] || fail "board not at the top left"
[ "$bw,$bh" = "1018,305" ] || fail "board size ${bw}x${bh}"
# The panel's outer frame sits in the bottom right corner of the free area.
wait_placed "$panel" corner || fail "panel frame ${ow}x${oh} at $ox,$oy, not at the bottom right"
# Started and drawn, no picture file read, no barcode drawn and no feed
# read: neither the barcode library nor an image plug-in or its decoder nor
# the archive library (and the libcrypto it brings) is loaded.
sleep 1
unneeded=$(grep -o -E '[^ ]*/(libzint[^ /]*|imageformats/[^ /]*|libjpeg[^ /]*|libzip[^ /]*|libcrypto[^ /]*)$' "/proc/$n47_pid/maps" | sort -u)
[ -z "$unneeded" ] || fail "loaded at start though unused: $(echo $unneeded)"
read -r px py pw ph < <(geometry "$panel")
# Each window appears where it stays and as large: not where a window
# manager puts new windows, then moved, nor folded, then opened. A frame's
# border or so may still be taken up after.
appear_in_place() {
    sleep 0.3
    local w far resized seen
    for w in panel board; do
        read -r far resized seen < <("${probe[@]}" jumps "$work/places.log" "${!w}") || fail "no places of the $w"
        step "$w shown at: $seen"
        [ "$far" -le 4 ] || fail "the $w appeared ${far} px from where it stays (at $seen)"
        [ "$resized" -le 4 ] || fail "the $w appeared ${resized} px off the size it keeps (at $seen)"
    done
}
appear_in_place

# --- input: controls by their twip boxes (left top width height) on the panel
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
focus_window "$message"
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
    # A window manager that moves the window itself may still be behind the
    # pointer on a loaded machine: hold the button at the end for a moment.
    sleep 0.3
    xdotool mousemove $(($1 + $3)) $(($2 + $4))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
}
drag $((bx + 5)) $((by + 150)) 60 40 # the housing left of the cells
deadline=$((SECONDS + 3))
while read -r bx by _ _ < <(geometry "$board"); [ "$bx,$by" != "60,40" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
done
[ "$bx,$by" = "60,40" ] || fail "board dragged by its surface is at $bx,$by, not 60,40"
drag $((bx + 45)) $((by + 48)) 80 30 # on cell 1
read -r nx ny _ _ < <(geometry "$board")
[ "$nx,$ny" = "$bx,$by" ] || fail "board moved when dragged by a cell, to $nx,$ny"
[ "$(cells)" = "$(lit_first 40)" ] || fail "board shows other cells after the drag"

step "closing the panel: No, then Yes"
ask_close() { # the window system's close request, as a close box sends it
    close_request "$panel" || fail "close request"
    question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
}
answer() { # KEY: typed into the question box
    focus_window "$question"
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

step "changing what a restart keeps"
click_box $((3450 + 105)) $((780 + 1125)) 1515 270   # Check2 "深夜料金" in Frame6
click_box $((3450 + 120)) $((780 + 405)) 400 180     # HScroll1(0): a page towards its left end
click_box $((3450 + 135)) $((780 + 900)) 400 180     # HScroll1(1): the same
click_box 4935 45 330 300                             # Check4 ">>": the preview opens
sleep 0.5
xdotool windowmove "$panel" 200 500
sleep 0.5
read -r pox poy pow poh < <(outer_geometry "$panel")
read -r _ _ pw _ < <(geometry "$panel")
[ "$pw" -eq 594 ] || fail "preview not open: panel ${pw} px wide"
step "panel frame ${pow}x${poh} at $pox,$poy"

ask_close
answer y # Yes
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc after Yes"
[ -f "$settings" ] || fail "no settings file after Yes"
saved=$("${probe[@]}" in4 show "$settings")
step "saved: $saved"
case $saved in
input=0\ speed=*\ wait=*\ late=1\ preview=1\ panel=*\ board=900,600\ *) ;;
*) fail "saved panel and board records: $saved" ;;
esac
case $saved in *speed=1\ * | *wait=0\ *) fail "a scroll bar kept its start value: $saved" ;; esac

step "restart with the cell colours, label colour and zero fill changed in the file"
"${probe[@]}" in4 paint "$settings" 0x404000 0x00FFFF || fail "cannot change the settings file"
cp "$settings" "$work/expected.in4"
e2e_start_n47 "$n47" --settings "$settings"
panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear after the restart"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear after the restart"
read -r bx by _ _ < <(geometry "$board")
[ "$bx,$by" = "60,40" ] || fail "board back at $bx,$by, not 60,40"
wait_placed "$panel" "$pox" "$poy"
[ "$ox,$oy,$ow,$oh" = "$pox,$poy,$pow,$poh" ] ||
    fail "panel frame back as ${ow}x${oh} at $ox,$oy, not ${pow}x${poh} at $pox,$poy"
appear_in_place # at the saved places, not at the corners first
kill "$places_pid" 2>/dev/null
read -r px py pw ph < <(geometry "$panel")
[ "$pw" -eq 594 ] || fail "preview not open after the restart"
# Blank cells in the loaded background colour, labels in the loaded colour.
back=$("${probe[@]}" count $((bx + 20)) $((by + 40)) 50 18 0 64 64 8) || fail "screenshot failed"
[ "$back" -gt 500 ] || fail "cell 1 shows $back pixels of the loaded background"
[ "$(label_pixels 255 255 0)" -gt 100 ] || fail "labels not in the loaded colour"
# The keypad is in front: typing shows in the route display.
press_key 10; press_key 1; press_key 2
orange=$("${probe[@]}" count $((px + 17)) $((py + 8)) 54 21 255 128 0 60) || fail "screenshot failed"
[ "$orange" -gt 10 ] || fail "keypad not in front after the restart"
ask_close
answer y # Yes
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc after the second Yes"
cmp -s "$settings" "$work/expected.in4" ||
    fail "second run saved other settings: $("${probe[@]}" in4 show "$settings")"
echo "PASS"
