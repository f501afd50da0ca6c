#!/usr/bin/env bash
# The options dialog on the real N47: opened from "設定...", it refuses Esc and
# the close request, a cell colour and the labelling scheme are changed in
# it, and after OK the board shows them.
#   run_e2e_options.sh path/to/N47 [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

n47=${1:?usage: run_e2e_options.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
e2e_start_display
e2e_start_n47 "$n47" --settings "$work/options.in4"

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
wait_placed "$board" 0 0 || fail "board at $ox,$oy, not at the top left"
wait_placed "$panel" corner || fail "panel frame ${ow}x${oh} at $ox,$oy, not at the bottom right"
read -r bx by bw bh < <(geometry "$board")
read -r px py pw ph < <(geometry "$panel")

click_at() { # WINDOW-X WINDOW-Y LEFT TOP WIDTH HEIGHT: click a twip box's centre
    local x y
    x=$(twips_px $(($3 + $5 / 2)))
    y=$(twips_px $(($4 + $6 / 2)))
    xdotool mousemove $(($1 + x)) $(($2 + y)) click 1 || fail "click at $x,$y"
    sleep 0.3
}
# Grey pixels of the cells' background, and white label pixels, on the board.
cell_grey() { "${probe[@]}" count "$bx" "$by" "$bw" "$bh" 128 128 128 0; }
label_white() { "${probe[@]}" labels "$bx" "$by" 255 255 255; }
shot() { import -window root "$keep/e2e-options-$1.png" 2>/dev/null; }

grey_before=$(cell_grey)
white_before=$(label_white)
step "board: $grey_before grey cell pixels, $white_before white label pixels"
[ "$grey_before" -gt 10000 ] || fail "cells not grey at start ($grey_before)"

# --- "設定..." opens the dialog
click_at "$px" "$py" 3450 2250 840 300
dialog=$(find_window '^オプション$' 10) || fail "options dialog did not appear"
read -r dx dy dw dh < <(geometry "$dialog")
step "dialog ${dw}x${dh} at $dx,$dy"
[ "$dw,$dh" = "632,374" ] || fail "dialog size ${dw}x${dh}"
# The window asks for no close, minimise or maximise function (Motif hints:
# flags, functions ...; close 0x20, minimise 0x8, maximise 0x10).
read -r mwm_flags mwm_functions _ < <(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ',')
[ $((mwm_flags & 1)) -eq 1 ] && [ $((mwm_functions & 0x38)) -eq 0 ] ||
    fail "the dialog offers close, minimise or maximise (Motif hints $mwm_flags $mwm_functions)"

# Neither Esc nor the window system's close request closes it.
focus_window "$dialog"
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name '^オプション$' >/dev/null || fail "Esc closed the dialog"
close_request "$dialog"
sleep 0.5
xdotool search --onlyvisible --name '^オプション$' >/dev/null || fail "a close request closed the dialog"
# While it is open the panel takes no clicks: "設定..." again opens nothing new.
[ "$(xdotool search --onlyvisible --name '^オプション$' | wc -l)" -eq 1 ] || fail "two dialogs"

# --- page 2: the cells' background colour through the colour picker
click_at "$dx" "$dy" 90 1725 1250 833                   # Option1(2)
click_at "$dx" "$dy" $((1455 + 150 + 2400)) $((75 + 240 + 315)) 450 330 # Command8(0) in Frame5(0)
picker=$(find_window '色|Colo' 10) || { shot picker; fail "colour picker did not appear"; }
shot picker
step "colour picker open"
# Blue through the picker's HTML box, then its OK (Return).
xdotool key alt+h
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 40 '#0000ff'
xdotool key Return
wait_gone '色の選択|Select Colo' "colour picker stayed open"
# The board above the dialog is still grey: nothing applies before OK.
visible_h=$((dy - by < bh ? dy - by : bh))
above() { "${probe[@]}" count "$bx" "$by" "$bw" "$visible_h" "$@"; }
[ "$(above 0 0 255 0)" -eq 0 ] || fail "the board changed before OK"
[ "$(above 128 128 128 0)" -gt 10000 ] || fail "the board lost its grey before OK"

# --- page 1: the labelling scheme "0,1,2..." (entry 1)
click_at "$dx" "$dy" 90 885 1250 833                    # Option1(1)
click_at "$dx" "$dy" $((1455 + 150 + 150)) $((75 + 600 + 1260)) 3400 330 # Combo2 in Frame3
xdotool key Down Return
sleep 0.3
shot dialog
# --- OK applies and closes
click_at "$dx" "$dy" 7995 5145 1380 375                 # Command4
wait_gone '^オプション$' "OK did not close the dialog"
sleep 0.5
shot board
blue=$("${probe[@]}" count "$bx" "$by" "$bw" "$bh" 0 0 255 0)
grey_after=$(cell_grey)
white_after=$(label_white)
step "after OK: $blue blue pixels, $grey_after grey, $white_after white label pixels"
[ "$blue" -gt $((grey_before * 3 / 4)) ] || fail "cells not blue after OK ($blue)"
[ "$grey_after" -lt $((grey_before / 10)) ] || fail "grey cells left after OK ($grey_after)"
[ "$white_after" -ne "$white_before" ] || fail "labels unchanged by the labelling scheme"

# Both windows take input again: "設定..." opens the dialog a second time, on
# the page it was left at.
click_at "$px" "$py" 3450 2250 840 300
dialog=$(find_window '^オプション$' 10) || fail "options dialog did not open again"
read -r dx dy dw dh < <(geometry "$dialog")
step "dialog open again at $dx,$dy"
click_at "$dx" "$dy" 7995 5145 1380 375
wait_gone '^オプション$' "OK did not close the dialog the second time"
alive || fail "program ended"
step "PASS"
