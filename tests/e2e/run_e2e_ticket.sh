#!/usr/bin/env bash
# The ticket preview of the real N47 on a private Xvfb screen: a prepared
# settings file switches the preview on with a sample plug-in and opens the
# fold-out; after a route is set the box shows the ticket, and a step changes it.
#   run_e2e_ticket.sh path/to/N47 path/to/n47_ticket_settings data/sample [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

n47=${1:?usage: run_e2e_ticket.sh N47 n47_ticket_settings SAMPLES [--wm]}
settings_tool=${2:?}
samples=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${4:-}"
e2e_start_display
"${probe[@]}" hy3 "$work/12.hy3" || fail "cannot write the route fixture"
cp "$samples/barcode.4SP" "$work/" || fail "no sample plug-in"
"$settings_tool" "$work/N47.in4" "$work/barcode.4SP" || fail "cannot write the settings file"
e2e_start_n47 "$n47"

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
# The settings file keeps the panel's frame at 600, 500.
wait_placed "$panel" 600 500 || fail "panel frame at $ox,$oy, not at its saved place 600,500"
for _ in $(seq 50); do
    read -r px py pw ph < <(geometry "$panel")
    [ "$pw" = 594 ] && break
    sleep 0.1
done
step "panel ${pw}x${ph} at $px,$py"
[ "$pw" = 594 ] || fail "the saved open fold-out did not widen the panel (width $pw)"

# picSeirikenPrev at 5415, 390 twips in the panel, sized by the plug-in: 224 x 112.
box_x=$((px + 361))
box_y=$((py + 26))
dark() { "${probe[@]}" count "$box_x" "$box_y" 224 112 0 0 0 90; }
white() { "${probe[@]}" count "$box_x" "$box_y" 224 112 255 255 255 8; }
# Just below and right of the box: the panel's black background, not white paper.
picture() { import -window root -crop "224x112+${box_x}+${box_y}" rgb:- 2>/dev/null | md5sum; }

step "before any route the preview is blank"
blank=0
for _ in $(seq 50); do # the panel may still be painting its first picture
    [ "$(white)" -eq $((224 * 112)) ] && { blank=1; break; }
    sleep 0.1
done
[ "$blank" = 1 ] || fail "preview not blank before a route ($(white) white pixels)"
# Right of the box: the panel's black background, not white paper.
[ "$("${probe[@]}" count $((box_x + 226)) "$box_y" 4 112 255 255 255 8)" -eq 0 ] ||
    fail "the preview box is wider than the plug-in's 224 pixels"

click_box() { # LEFT TOP WIDTH HEIGHT: click the box's centre, in twips
    xdotool mousemove $((px + $(twips_px $(($1 + $3 / 2))))) $((py + $(twips_px $(($2 + $4 / 2))))) click 1 ||
        fail "click"
}
key_box=("360 1755 450 405" "360 1335 450 390" "840 1335 450 390" "1320 1335 450 390" "360 915 450 390"
    "840 915 450 390" "1320 915 450 390" "360 510 450 390" "840 510 450 390" "1320 510 450 390"
    "840 1755 450 390" "1320 1755 450 390")
press_key() { click_box ${key_box[$1]}; }

step "route 12 from section 1: the ticket of stop 1 appears"
press_key 10; press_key 1; press_key 2; press_key 11; press_key 1
click_box 360 2190 1380 315 # "リセット"
shown=0
for _ in $(seq 80); do # the lamp test takes 3 s
    [ "$(dark)" -gt 800 ] && { shown=1; break; }
    sleep 0.1
done
[ "$shown" = 1 ] || fail "no ticket in the preview after the route was set ($(dark) dark pixels)"
sleep 0.3
first=$(picture)
step "ticket drawn: $(dark) dark pixels"

step "a step draws the ticket of stop 2"
click_box 2730 495 690 750 # "データ送り"
changed=0
for _ in $(seq 30); do
    [ "$(picture)" != "$first" ] && { changed=1; break; }
    sleep 0.1
done
[ "$changed" = 1 ] || fail "the preview did not change at the step"
[ "$(dark)" -gt 800 ] || fail "no ticket in the preview after the step"

step "close"
close_request "$panel"
message=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
focus_window "$message"
xdotool key --clearmodifiers Return
e2e_stop_n47
[ "$n47_rc" = 0 ] || fail "exit code $n47_rc"
echo "PASS"
