#!/usr/bin/env bash
# The fare-table editor window on its own: a route of five stops made from
# nothing with keys and clicks, saved, opened again, changed, saved, the
# change undone and saved again; each time the file is compared with what
# n47-farefile builds from the same table as text. English names and times
# from a start and an interval are added and saved as the names file and the
# timetable; a close with unsaved changes asks, and a cancel keeps them.
#   run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

editor=${1:?usage: run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]}
farefile=${2:?usage: run_e2e_editor.sh path/to/route_editor path/to/n47-farefile [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
source "$here/route_windows.sh"
e2e_init "${3:-}"
e2e_start_display

routes="$work/routes"
mkdir -p "$routes" "$work/config"
start_route_window "$editor" --fare-folder "$routes"

win=$(find_window '^運賃表の編集' 20) || fail "the editor window did not appear"
focus_window "$win"
read -r wx wy _ _ < <(geometry "$win")
step "editor window at $wx,$wy: $(xdotool getwindowname "$win")"

# The command bar's controls, placed in twips.
route_box() { click 510 60 1100 330; }
open_button() { click 1680 60 900 330; }
new_button() { click 2640 60 900 330; }
insert_button() { click 60 480 1380 330; }
value_box() { click 4260 480 900 330; }
band_near() { click 6900 480 800 330; }
band_far() { click 7740 480 800 330; }
band_button() { click 8600 480 1200 330; }
language_box() { click 510 900 1100 330; }
language_button() { click 1680 900 1380 330; }
start_box() { click 3900 900 1100 330; }
interval_box() { click 6100 900 900 330; }
times_button() { click 7100 900 1500 330; }
type_delay=40
replace_with() { keys ctrl+a; type_text "$1"; } # the focused box's text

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

# --- English names beside the stop names, times from 25:50 every 2 minutes
language_box
replace_with en
language_button
# The new column has the keyboard, on the first stop.
for name in Ekimae-St Honcho Shiyakusho Chuo Shako-Depot; do
    type_text "$name"
    keys Return Down
done
start_box
replace_with 25:50:00
interval_box
replace_with 120
times_button
title_is "運賃表の編集 - 5.hy3*" 5
keys ctrl+s
title_is "運賃表の編集 - 5.hy3" 5
printf '\xef\xbb\xbfja,en\r\n,\r\nEkimae,Ekimae-St\r\nHoncho,Honcho\r\nShiyakusho,Shiyakusho\r\nChuo,Chuo\r\nShako,Shako-Depot\r\n' >"$work/names.expected"
printf '25:50:00,25:50:00,"Ekimae"\r\n25:52:00,25:52:00,"Honcho"\r\n25:54:00,25:54:00,"Shiyakusho"\r\n25:56:00,25:56:00,"Chuo"\r\n25:58:00,25:58:00,"Shako"\r\n' >"$work/tt.expected"
cmp "$routes/5names.csv" "$work/names.expected" || { od -c "$routes/5names.csv" | head; fail "5names.csv is not the names typed"; }
cmp "$routes/5tt.csv" "$work/tt.expected" || { cat "$routes/5tt.csv"; fail "5tt.csv is not the times filled in"; }
saved_file_equals "$table"
step "English names and times saved as 5names.csv and 5tt.csv beside 5.hy3"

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
cmp -s "$routes/5names.csv" "$work/names.expected" || fail "5names.csv changed"
cmp -s "$routes/5tt.csv" "$work/tt.expected" || fail "5tt.csv changed"
step "changed, undone: 5.hy3 again as the tool builds it"

# --- unsaved changes: a close request asks; Esc (cancel) keeps the window
# and the change, Return (save) saves and closes
open_button
title_is "運賃表の編集 - 5.hy3" 5
keys F6
type_text 888
keys Return
title_is "運賃表の編集 - 5.hy3*" 5
close_request "$win"
box=$(find_window '^運賃表の編集$' 10) || fail "no question on closing with unsaved changes"
focus_window "$box"
keys Escape
wait_gone '^運賃表の編集$' "the question"
alive || fail "the editor ended on cancel"
title_is "運賃表の編集 - 5.hy3*" 5
cmp -s "$routes/5.hy3" "$work/expected.hy3" || fail "the cancelled close saved"
step "close with changes asked; cancel kept the window and the change"
close_request "$win"
box=$(find_window '^運賃表の編集$' 10) || fail "no question on the second close"
focus_window "$box"
keys Return
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "the editor ended with status $n47_rc"
cmp -s "$routes/5.hy3" "$work/expected.hy3" && fail "the change was not saved on close"
cmp -s "$routes/5names.csv" "$work/names.expected" || fail "5names.csv changed"
ls "$routes" | grep -Ev '^5(\.hy3|names\.csv|tt\.csv)$' && fail "files left beside the route"
step "closed; done"
exit 0
