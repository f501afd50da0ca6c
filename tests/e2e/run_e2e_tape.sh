#!/usr/bin/env bash
# The announcement tape end to end: the real N47 on the sample route 1, its
# announcement table spoken through SDL's disk driver, "送り" pressed three
# times, each announcement heard and the board following the table's step
# flags, and "■" silencing the third, made long enough to be cut.
#   run_e2e_tape.sh path/to/N47 [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when a tool is missing.
set -uo pipefail

n47=${1:?usage: run_e2e_tape.sh path/to/N47 [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "$(dirname "$n47")" && pwd)
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
e2e_start_display

# The program's copy finds its modules and the sample route beside it.
cp "$bin/libn47_sound_engine.so" "$bin/libn47_speech.so" "$work/" || fail "modules missing in $bin"
cp "$root/data/sample/1.hy3" "$work/"
# The sample's table with its third announcement followed by a notice of
# some fifteen seconds, so that "■" comes while it is being spoken.
python3 - "$root/data/sample/1tp.csv" "$work/1tp.csv" <<'PY' || fail "table not written"
import sys
lines = open(sys.argv[1], encoding="cp932", newline="").read().split("\r\n")
text, flags = lines[2].rsplit('",', 1)
lines[2] = text + "お降りの方は、お近くの降車ボタンでお知らせください。" * 5 + '",' + flags
open(sys.argv[2], "w", encoding="cp932", newline="").write("\r\n".join(lines))
PY
mix="$work/mix.raw"
n47_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$mix")
e2e_start_n47 "$n47"

panel=$(find_window '^集中操作盤$' 20) || fail "operation panel did not appear"
board=$(find_window '^ルミナ - 型番:N47$' 10) || fail "board window did not appear"
wait_placed "$board" 0 0 || fail "board at $ox,$oy, not at the top left"
wait_placed "$panel" corner || fail "panel frame ${ow}x${oh} at $ox,$oy, not at the bottom right"
read -r bx by _ _ < <(geometry "$board")
read -r px py _ _ < <(geometry "$panel")

key_box=("360 1755 450 405" "360 1335 450 390") # keypad 0, 1
press_digit() { click_box ${key_box[$1]}; }
press_route() { click_box 840 1755 450 390; }       # 系統
press_section() { click_box 1320 1755 450 390; }    # 区間
press_reset() { click_box 360 2190 1380 315; }      # Command1(1)
press_tape_next() { click_box $((2085 + 660)) $((1260 + 270)) 540 450; } # cmdTapeNext in grpM_Tape
press_tape_stop() { click_box $((2085 + 90)) $((1260 + 780)) 540 390; }  # cmdTapeStop

expect_still() { # PATTERN WHAT
    sleep 1
    expect_cells "$1" 0 "$2"
}
loud_seconds() { # seconds of the mix so far that carry sound
    python3 - "$mix" <<'PY'
import array, sys
a = array.array('f')
with open(sys.argv[1], 'rb') as f:
    data = f.read()
a.frombytes(data[: len(data) // 8 * 8])
print(f"{sum(1 for v in a[0::2] if abs(v) > 0.02) / 44100:.2f}")
PY
}
# Waits until the mix carries more than SECONDS of sound; sets heard. The
# voice is produced in real time, so a loaded machine only makes it later.
wait_heard() { # SECONDS DEADLINE WHAT
    local deadline=$((SECONDS + $2))
    while :; do
        heard=$(loud_seconds 2>/dev/null) || heard=0
        python3 -c "import sys; sys.exit(0 if $heard > $1 else 1)" && return 0
        [ $SECONDS -ge $deadline ] && break
        sleep 0.2
    done
    fail "$3: ${heard} s of speech heard, more than $1 s expected"
}
more() { python3 -c "print(f'{$1 + $2:.2f}')"; }

step "route 1, section 1"
click_box 1030 2040 10 10 2 # keypad in front
press_route; press_digit 1; press_section; press_digit 1
press_reset
expect_cells "$(lit_first 1)" 10 "stop 1 after the lamp test"

step "送り 1: the greeting, no step"
press_tape_next
expect_still "$(lit_first 1)" "after the first 送り"
wait_heard 0.3 60 "the greeting"
step "送り 2: the next stop announced, the board steps"
press_tape_next
expect_cells "$(lit_first 2)" 5 "after the second 送り"
wait_heard "$(more "$heard" 0.3)" 60 "the second announcement"
step "送り 3 by its key N"
focus_window "$panel"
xdotool key --clearmodifiers n || fail "key n"
expect_cells "$(lit_first 3)" 5 "after the third 送り"
before_third=$heard
wait_heard "$(more "$before_third" 0.5)" 60 "the third announcement"

step "■ stops the voice"
press_tape_stop
sleep 0.5
heard=$(loud_seconds) || fail "no mix written"
third=$(more "$heard" "-$before_third")
step "speech heard: ${heard} s, ${third} s of it in the third announcement"
# The third says some fifteen seconds: cut well before its end.
python3 -c "import sys; sys.exit(0 if $third < 8 else 1)" || fail "■ did not cut the announcement: ${third} s heard"
sleep 1
later=$(loud_seconds) || fail "no mix written"
python3 -c "import sys; sys.exit(0 if $later - $heard < 0.05 else 1)" ||
    fail "the voice went on after ■: ${heard} s, then ${later} s"
expect_cells "$(lit_first 3)" 0 "after ■"

step "closing"
close_request "$panel" || fail "close request"
question=$(find_window '^ルミナの終了確認$' 5) || fail "no close question"
focus_window "$question"
xdotool key --clearmodifiers y
e2e_stop_n47
[ "$n47_rc" -eq 0 ] || fail "exit code $n47_rc"
echo "PASS"
