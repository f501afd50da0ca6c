#!/usr/bin/env bash
# The fare-table editor window on its own: a route of five stops made from
# nothing with keys and clicks, saved, opened again, changed, saved, the
# change undone and saved again; each time the file is compared with what
# n47-farefile builds from the same table as text.
#   run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

editor=${1:?usage: run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]}
farefile=${2:?usage: run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${3:-}"
e2e_start_display

routes="$work/routes"
mkdir -p "$routes" "$work/config"
(
    cd "$work" || exit 1
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec "$editor" --fare-folder "$routes"
) >>"$work/n47.log" 2>&1 &
n47_pid=$!

win=$(find_window '^運賃表の編集' 20) || fail "the editor window did not appear"
focus_window "$win"
read -r wx wy _ _ < <(geometry "$win")
step "editor window at $wx,$wy: $(xdotool getwindowname "$win")"

# The command bar lies at (4, 4) in the window; its controls are placed in twips.
twips_px() { echo $((($1 * 2 + 15) / 30)); }
click() { # LEFT TOP WIDTH HEIGHT of a bar control, in twips: click its centre
    xdotool mousemove $((wx + 4 + $(twips_px $(($1 + $3 / 2))))) $((wy + 4 + $(twips_px $(($2 + $4 / 2))))) click 1 ||
        fail "click at $1,$2"
    sleep 0.3
}
route_box() { click 510 60 1100 330; }
open_button() { click 1680 60 900 330; }
new_button() { click 2640 60 900 330; }
insert_button() { click 60 480 1380 330; }
value_box() { click 4260 480 900 330; }
band_near() { click 6900 480 800 330; }
band_far() { click 7740 480 800 330; }
band_button() { click 8600 480 1200 330; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
replace_with() { keys ctrl+a; type_text "$1"; } # the focused box's text

title_is() { # TEXT SECONDS
    for _ in $(seq $(($2 * 10))); do
        [ "$(xdotool getwindowname "$win")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "title \"$(xdotool getwindowname "$win")\", wanted \"$1\""
}
saved_file_equals() { # CSV: 5.hy3 is what the fare-file tool builds from it
    printf '%s' "$1" >"$work/expected.csv"
    "$farefile" build "$work/expected.csv" "$work/expected.hy3" >/dev/null || fail "the tool refused the table"
    for _ in $(seq 50); do
        cmp -s "$routes/5.hy3" "$work/expected.hy3" && return 0
        sleep 0.1
    done
    "$farefile" dump "$routes/5.hy3" 2>&1 | head -n 8
    fail "5.hy3 is not what n47-farefile builds from the same table"
}

# --- route 5 from nothing: five stops, each added and named
route_box
replace_with 5
for name in Ekimae Honcho Shiyakusho Chuo Shako; do
    insert_button
    type_text "$name"
    keys Return
done
# Fares by bands of the triangle: 170 up to one stop, 200 from two to four.
value_box
replace_with 170
band_near
replace_with 0
band_far
replace_with 1
band_button
value_box
replace_with 200
band_near
replace_with 2
band_far
replace_with 4
band_button
# F6 to the fare table, on the last stop named: ticket 1's fare there.
keys F6
type_text 250
keys Return
title_is "運賃表の編集 - 新規*" 5
keys ctrl+s
title_is "運賃表の編集 - 5.hy3" 5
table='Ekimae,1,170
Honcho,2,170,170
Shiyakusho,3,200,170,170
Chuo,4,200,200,170,170
Shako,5,250,200,200,170,170
'
saved_file_equals "$table"
[ -e "$routes/5tp.csv" ] && fail "a route without announcements wrote an announcement table"
step "made and saved 5.hy3 as the tool builds it"

# --- opened again, changed and saved, undone and saved
new_button
title_is "運賃表の編集 - 新規" 5
open_button
title_is "運賃表の編集 - 5.hy3" 5
keys F6
type_text 999
keys Return
title_is "運賃表の編集 - 5.hy3*" 5
keys ctrl+s
title_is "運賃表の編集 - 5.hy3" 5
cmp -s "$routes/5.hy3" "$work/expected.hy3" && fail "the change did not reach the file"
keys ctrl+z
title_is "運賃表の編集 - 5.hy3*" 5
keys ctrl+s
title_is "運賃表の編集 - 5.hy3" 5
saved_file_equals "$table"
step "changed, undone: 5.hy3 again as the tool builds it"

# --- nothing unsaved: a close request ends it without a question
close_request "$win"
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "the editor ended with status $n47_rc"
ls "$routes" | grep -v '^5\.hy3$' && fail "files left beside the route"
step "closed; done"
exit 0
