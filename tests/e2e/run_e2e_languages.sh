#!/usr/bin/env bash
# The next stop in several languages end to end: the real N47 on sample
# route 1 with a names file, the stop-name window turning from Japanese to
# English, Chinese and Korean at the set time (skipping a language a stop
# lacks), its Chinese and Korean glyphs compared with the face's own
# rendering, and the tape's "送り" heard through SDL's disk driver: Japanese
# then English with "英語放送" on, Japanese alone with it off.
#   run_e2e_languages.sh path/to/N47 [--wm]
# Exits 77 (skipped) when a tool or the Noto CJK faces are missing.
set -uo pipefail

n47=${1:?usage: run_e2e_languages.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "$(dirname "$n47")" && pwd)
noto=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
if [ ! -f "$noto" ]; then
    echo "SKIP: $noto is missing (fonts-noto-cjk; scripts/install-deps.sh installs it)"
    exit 77
fi
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
e2e_start_display

cp "$bin/libn47_sound_engine.so" "$bin/libn47_speech.so" "$work/" || fail "modules missing in $bin"
cp "$root/data/sample/1.hy3" "$root/data/sample/1tp.csv" "$work/"
# Stop 1 in four languages (one character each in Chinese and Korean), stop 2
# without English.
printf '\xef\xbb\xbfja,en,zh-Hans,ko\r\n桜台車庫行き,Sakuradai Depot,,\r\n駅前,Eki,站,역\r\n中央一丁目,,中央,중앙\r\n' \
    >"$work/1names.csv"
turn=3 # seconds per language
mkdir -p "$work/config/N47"
mix="$work/mix.raw"

start_program() { # ENGLISH(0/1)
    printf '[StopNameWindow]\nshown=true\nsecondsPerLanguage=%s\n' "$turn" >"$work/config/N47/N47.conf"
    printf '[voice]\nenglish=%s\n' "$1" >"$work/config/N47/speech.ini"
    rm -f "$mix"
    n47_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$mix")
    e2e_start_n47 "$n47"
    panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
    names=$(find_window '^停名表示器$' 10) || fail "the stop-name window did not appear"
    wait_placed "$panel" corner || fail "panel not placed"
    read -r px py _ _ < <(geometry "$panel")
}
set_route_1() {
    click_box 1030 2040 10 10 2                             # keypad in front
    click_box 840 1755 450 390; click_box 360 1335 450 390  # 系統 1
    click_box 1320 1755 450 390; click_box 360 1335 450 390 # 区間 1
    click_box 360 2190 1380 315                             # リセット
}
press_tape_next() { click_box $((2085 + 660)) $((1260 + 270)) 540 450; }
close_program() {
    close_request "$panel" || fail "close request"
    question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
    focus_window "$question"
    xdotool key --clearmodifiers y
    e2e_stop_n47
    [ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc"
}

langs=("python3" "$here/languages_probe.py")
strip_now() { local x y; read -r x y _ _ < <(geometry "$names"); "${langs[@]}" strip "$x" "$y"; }
glyph_now() { local x y; read -r x y _ _ < <(geometry "$names"); "${langs[@]}" glyph "$x" "$y" "$1" "$noto" 2>>"$work/n47.log"; }
# Waits up to SECONDS for the strip to differ from SIGNATURE; prints the new one.
wait_strip_change() { # SIGNATURE SECONDS
    local deadline=$((SECONDS + $2)) now
    while :; do
        now=$(strip_now) || fail "screenshot failed"
        [ "$now" != "$1" ] && { echo "$now"; return 0; }
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}
mix_size() { stat -c %s "$mix" 2>/dev/null || echo 0; }
wait_quiet() { # the voice has been silent a second: the mix grows without sound
    local from n
    for _ in $(seq 60); do
        from=$(mix_size)
        sleep 1
        n=$("${langs[@]}" bursts "$mix" "$from") || fail "no mix written"
        [ -z "$n" ] && return 0
    done
    fail "the voice did not stop"
}

noto_mapped() { grep -q 'NotoSansCJK' "/proc/$n47_pid/maps"; }

step "英語放送 on: route 1, section 1, the stop-name window shown"
start_program 1
sleep 1
# Started, with the stop-name window up: the Chinese and Korean faces are not loaded.
noto_mapped && fail "the Noto CJK faces were loaded at start: $(grep -o '[^ ]*Noto[^ ]*' "/proc/$n47_pid/maps" | sort -u)"
set_route_1
# Stop 1 in Japanese, then in turn English, Chinese, Korean, Japanese.
sleep 4 # the lamp test
first=$(strip_now) || fail "screenshot failed"
seen=("$first")
marks=()
for what in English Chinese Korean Japanese; do
    next=$(wait_strip_change "${seen[-1]}" $((turn * 3))) || fail "the strip did not change from the name before $what"
    seen+=("$next")
    marks+=("$(date +%s.%N)")
    step "$what"
    # Caught at once, the glyph of Chinese and Korean is checked while it stands.
    if [ "$what" = Chinese ] || [ "$what" = Korean ]; then
        [ "$what" = Chinese ] && text=站 || text=역
        read -r own box < <(glyph_now "$text") || fail "no glyph"
        step "$what glyph: ${own} like the face's own, ${box} like a box"
        python3 -c "import sys; sys.exit(0 if $own >= 0.6 and $own > $box + 0.2 else 1)" ||
            fail "$what \"$text\" is not the face's glyph (agreement $own, with a box $box)"
    fi
done
noto_mapped || fail "the Chinese and Korean names were drawn without the Noto CJK faces"
[ "${seen[4]}" = "${seen[0]}" ] || fail "the round did not come back to the Japanese name"
[ "${seen[1]}" != "${seen[2]}" ] && [ "${seen[2]}" != "${seen[3]}" ] || fail "two languages looked the same"
# No turn is cut short: each seen to last at least half the set time (seen
# late, a change shortens the turn before it on a loaded machine).
python3 - "$turn" "${marks[@]}" <<'PY' || fail "a turn was cut short"
import sys
turn, marks = float(sys.argv[1]), [float(m) for m in sys.argv[2:]]
turns = [b - a for a, b in zip(marks, marks[1:])]
print("-- turns (s):", " ".join(f"{t:.1f}" for t in turns))
sys.exit(0 if all(t >= turn / 2 for t in turns) else 1)
PY

step "送り 1: the greeting in Japanese, then in English"
from=$(mix_size)
press_tape_next
sleep 2
wait_quiet
heard=$("${langs[@]}" bursts "$mix" "$from")
step "bursts (s): $heard"
[ "$(wc -w <<<"$heard")" -eq 2 ] || fail "wanted Japanese then English, heard bursts of: $heard"

step "送り 2: stop 2 has no English name: Japanese alone; the window skips English"
from=$(mix_size)
press_tape_next
sleep 2
wait_quiet
heard=$("${langs[@]}" bursts "$mix" "$from")
step "bursts (s): $heard"
[ "$(wc -w <<<"$heard")" -eq 1 ] || fail "wanted Japanese alone, heard bursts of: $heard"
# Stop 2: Japanese, Chinese, Korean, and round again to the Japanese.
japanese=$(strip_now)
a=$(wait_strip_change "$japanese" $((turn * 3))) || fail "stop 2 stayed in Japanese"
b=$(wait_strip_change "$a" $((turn * 3))) || fail "stop 2 stayed in its second language"
c=$(wait_strip_change "$b" $((turn * 3))) || fail "stop 2 stayed in its third language"
[ "$c" = "$japanese" ] || fail "stop 2 had more than three languages: English was not skipped"
close_program

step "英語放送 off: 送り 1 in Japanese alone"
start_program 0
set_route_1
sleep 4
from=$(mix_size)
press_tape_next
sleep 2
wait_quiet
heard=$("${langs[@]}" bursts "$mix" "$from")
step "bursts (s): $heard"
[ "$(wc -w <<<"$heard")" -eq 1 ] || fail "wanted Japanese alone, heard bursts of: $heard"
close_program
echo "PASS"
