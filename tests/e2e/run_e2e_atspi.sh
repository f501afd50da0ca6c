#!/usr/bin/env bash
# The program as a screen reader reads it: the real N47 with the toolkit's
# accessibility on, its own session bus and accessibility registry, read
# through AT-SPI. After route 1 is set and stepped once, every fare cell reads
# its ticket number and fare as the fare file has them, with its place on the
# board; the current stop is announced; the panel's controls all have names;
# the stop-name window reads the stop's English name from the names file.
#   run_e2e_atspi.sh path/to/N47 [--wm]
# Exits 77 (skipped) when a tool, at-spi2-core or python3-pyatspi is missing.
set -uo pipefail

n47=${1:?usage: run_e2e_atspi.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "$(dirname "$n47")" && pwd)
# Debian's own Python: pyatspi lives in its dist-packages.
pyexe=/usr/bin/python3
if ! "$pyexe" -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: python3-pyatspi or at-spi2-core is missing (scripts/install-deps.sh installs them)"
    exit 77
fi
source "$here/e2e_lib.sh"
command -v dbus-daemon >/dev/null 2>&1 || { echo "SKIP: dbus-daemon is missing"; exit 77; }
e2e_init "${2:-}"
# The accessibility bus's socket goes in the runtime folder (the cache folder
# without one): a folder of the run's own, or two runs at once share a socket
# that the first to end removes.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
e2e_start_display
atspi=("$pyexe" "$here/atspi_probe.py")
# The registry first (started through the run's session bus), so the program
# finds it at start.
timeout 20 "${atspi[@]}" ready || fail "the accessibility registry did not start"

cp "$root/data/sample/1.hy3" "$root/data/sample/1tp.csv" "$work/"
printf '\xef\xbb\xbfja,en\r\n桜台車庫行き,Sakuradai Depot\r\n駅前,Ekimae\r\n中央一丁目,Chuo 1-chome\r\n' >"$work/1names.csv"
mkdir -p "$work/config/N47"
printf '[StopNameWindow]\nshown=true\nsecondsPerLanguage=1\n' >"$work/config/N47/N47.conf"
n47_env=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
e2e_start_n47 "$n47"
panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
find_window '^停名表示器$' 10 >/dev/null || fail "the stop-name window did not appear"
wait_placed "$panel" corner || fail "panel not placed"
read -r px py _ _ < <(geometry "$panel")
board=$(find_window '^ルミナ' 10) || fail "no board window"
read -r bx by bw bh < <(geometry "$board")

# Fares of route 1 at stop N, ticket by ticket, as the fare file has them.
fares_at() { # STOP
    "$bin/n47-farefile" dump "$root/data/sample/1.hy3" | awk -F, -v n="$1" 'NR == n { for (i = 3; i <= NF; i++) print $i }'
}
step "route 1, section 1"
click_box 1030 2040 10 10 2                             # keypad in front
click_box 840 1755 450 390; click_box 360 1335 450 390  # 系統 1
click_box 1320 1755 450 390; click_box 360 1335 450 390 # 区間 1
click_box 360 2190 1380 315                             # リセット
sleep 4 # the lamp test

checker=$(cat <<'PY'
import sys, unicodedata
bx, by, bw, bh = map(int, sys.argv[1:5])
fares = sys.argv[5].split()
lines = sys.stdin.read().splitlines()
cells = [l.split()[1:] for l in lines if l.startswith("cell ")]
labels = [l.split()[1:] for l in lines if l.startswith("label ")]
stop = lines[-1]
assert len(cells) == 126, f"{len(cells)} cells"
for k, (r, c, name, x, y, w, h) in enumerate(cells, 1):
    line = " ".join((r, c, name, x, y, w, h))
    assert (int(r), int(c)) == divmod(k - 1, 18), line
    want = f"{k}番_{fares[k - 1]}円" if k <= len(fares) else f"{k}番_表示なし"
    assert name == want, f"cell {k} reads {name}, not {want}"
    x, y, w, h = map(int, (x, y, w, h))
    assert w > 40 and h > 15 and bx <= x and x + w <= bx + bw and by <= y and y + h <= by + bh, f"cell {k} at {x},{y} {w}x{h}"
# The labels as painted: their texts (the ticket numbers), each above its cell.
# (in full-width digits, as the header writes them)
read = [unicodedata.normalize("NFKC", l[0]) for l in labels]
assert read == [str(k) for k in range(1, 127)], f"labels read {read}"
for k, (name, x, y, w, h) in enumerate(labels, 1):
    cx, cy = int(cells[k - 1][3]), int(cells[k - 1][4])
    assert int(w) > 40 and int(h) > 10 and abs(int(x) - cx) <= 3 and 0 < cy - int(y) <= 20, f"label {k} at {x},{y}"
print(f"-- 126 cells and labels read, {len(fares)} cells with a fare; {stop}")
PY
)
# Checks the board read through AT-SPI against the fares of stop N and its name.
check_board() { # STOP NAME
    local out
    out=$(timeout 60 "${atspi[@]}" board) || fail "board not read: $out"
    "$pyexe" -c "$checker" "$bx" "$by" "$bw" "$bh" "$(fares_at "$1" | tr '\n' ' ')" <<<"$out" ||
        fail "the board read wrongly at stop $1"
    [ "$(tail -n1 <<<"$out")" = "stop $2" ] || fail "current stop read as $(tail -n1 <<<"$out"), not $2"
}
check_board 1 駅前

step "the stop-name window in English"
timeout 30 "${atspi[@]}" stopname Ekimae 15 || fail "no English name on the bus"

step "データ送り, heard as a screen reader hears it"
"${atspi[@]}" events 4 >"$work/events" 2>&1 &
listener=$!
for _ in $(seq 100); do grep -q listening "$work/events" && break; sleep 0.1; done
focus_window "$panel"
xdotool key --window "$panel" Right || fail "key"
wait "$listener"
grep -qP '^status bar\t中央一丁目$' "$work/events" || fail "the new stop was not announced: $(tr '\n' ' ' <"$work/events")"
grep -qP '^table cell\t2番 170円$' "$work/events" || fail "cell 2's new fare was not announced"
check_board 2 中央一丁目
timeout 30 "${atspi[@]}" stopname "Chuo 1-chome" 15 || fail "no English name for the second stop"

step "the panel's controls by name"
controls=$(timeout 60 "${atspi[@]}" window 集中操作盤) || fail "panel not read: $controls"
for name in リセット データ送り データ戻し 表示消去 設定... ﾊﾞｰｼﾞｮﾝ 整理券プレビュー 放送停止 "系統 1" "区間 1" "ｽｸﾛｰﾙ速度 1" "ｽｸﾛｰﾙ間隔 0" 系統の左から1桁目 区間の左から3桁目 整理券の会社; do
    grep -qP "\t\Q$name\E$" <<<"$controls" || fail "no control named $name: $(tr '\n' ' ' <<<"$controls")"
done
# The bars read the values their labels show (their own positions run backwards).
for bar in "ｽｸﾛｰﾙ速度 1	1" "ｽｸﾛｰﾙ間隔 0	0"; do
    grep -qF "value	$bar" <<<"$controls" || fail "scroll bar not read as \"$bar\": $(grep '^value' <<<"$controls" | tr '\n' ' ')"
done
unnamed=$(awk -F'\t' '$2 == "" && $1 != "filler"' <<<"$controls")
[ -z "$unnamed" ] || fail "controls without a name: $(tr '\n' ' ' <<<"$unnamed")"
step "$(wc -l <<<"$controls") controls, all named"

step "F1: the keys and the manual"
focus_window "$panel"
xdotool key --window "$panel" F1 || fail "key"
help=$(find_window '^キー操作と説明書$' 10) || fail "F1 opened no help window"
shown=$(timeout 60 "${atspi[@]}" window キー操作と説明書) || fail "help not read: $shown"
for line in "table	キー操作の一覧" "table cell	F1" "table cell	データ送り" "label	説明書の場所"; do
    grep -qF "$line" <<<"$shown" || fail "the help window has no \"$line\": $(tr '\n' ' ' <<<"$shown")"
done
close_request "$help"
wait_gone '^キー操作と説明書$' "the help window did not close"

step "the options dialog's controls by name"
click_box 3450 2250 840 300
dialog=$(find_window '^オプション$' 10) || fail "options dialog did not appear"
controls=$(timeout 60 "${atspi[@]}" window オプション) || fail "options not read: $controls"
unnamed=$(awk -F'\t' '$2 == "" && $1 != "filler" && $1 != "page tab list"' <<<"$controls")
[ -z "$unnamed" ] || fail "options without a name: $(tr '\n' ' ' <<<"$unnamed")"
step "$(wc -l <<<"$controls") controls of the options, all named"
read -r dx dy _ _ < <(geometry "$dialog")
xdotool mousemove $((dx + $(twips_px $((7995 + 690))))) $((dy + $(twips_px $((5145 + 187))))) click 1 # OK
wait_gone '^オプション$' "OK did not close the dialog"

close_request "$panel" || fail "close request"
question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
focus_window "$question"
xdotool key --clearmodifiers y
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc"
echo PASS
