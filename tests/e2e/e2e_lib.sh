# Shared set-up of the end-to-end scripts: a private Xvfb screen, optionally
# with the openbox window manager, the program started in a temporary folder,
# and small helpers to find and wait for its windows.
#
#   source "$here/e2e_lib.sh"
#   e2e_init [--wm]        checks the tools (exit 77 when missing), makes $work,
#                          installs the clean-up trap
#   e2e_start_display      starts Xvfb (E2E_SCREEN, else 1280x1024x24; and openbox
#                          with --wm), exports DISPLAY,
#                          sets screen_w, screen_h
#   e2e_start_n47 N47 [ARGS…]  copies N47 into $work, runs it there with the
#                          assignments in the array n47_env added; sets n47_pid
#   e2e_stop_n47           waits for the program to end; sets n47_rc
#   e2e_start_dock H       a dock H pixels high at the bottom (with --wm); sets avail_h
#   wait_placed WINDOW X Y | WINDOW corner   the window's frame settles there
#
# Set E2E_WM=openbox in the environment for the same effect as --wm.
# E2E_KEEP is where a failure's screenshot and log are left (default: $PWD).

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe=("python3" "$e2e_here/e2e_x11.py")
keep=${E2E_KEEP:-$PWD}
e2e_wm=${E2E_WM:-}
work=
xvfb_pid=
wm_pid=
n47_pid=
n47_rc=
n47_env=()
dock_pid=
bus_pid=

e2e_cleanup() {
    [ -n "$n47_pid" ] && kill "$n47_pid" 2>/dev/null
    [ -n "$dock_pid" ] && kill "$dock_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
    [ -n "$work" ] && rm -rf "$work"
}

e2e_init() {
    [ "${1:-}" = "--wm" ] && e2e_wm=openbox
    local tools=(Xvfb xdotool import python3 xprop xwininfo)
    [ -n "$e2e_wm" ] && tools+=(openbox wmctrl)
    for tool in "${tools[@]}"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
            exit 77
        fi
    done
    work=$(mktemp -d)
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM
}

step() { echo "-- [${SECONDS}s] $*"; }
fail() {
    echo "FAIL: $*"
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$keep/e2e-failure.png" 2>/dev/null && echo "screen: $keep/e2e-failure.png"
    fi
    [ -f "$work/n47.log" ] && { echo "N47 output:"; tail -n 30 "$work/n47.log"; cp "$work/n47.log" "$keep/e2e-n47.log"; }
    if [ -n "$n47_pid" ] && ! alive; then
        wait "$n47_pid"
        local rc=$?
        echo "N47 had ended: exit status $rc$([ "$rc" -gt 128 ] && echo " (signal $((rc - 128)))")"
        n47_pid=
    elif [ -n "$n47_pid" ] && command -v gdb >/dev/null 2>&1; then # stuck, perhaps
        gdb -p "$n47_pid" -batch -ex "thread apply all bt" >"$keep/e2e-n47-stacks.txt" 2>&1 &&
            echo "N47 still running; its threads: $keep/e2e-n47-stacks.txt"
    fi
    exit 1
}

written_by() { # PID FILE TENTHS: FILE written by PID within TENTHS tenths of a second
    for _ in $(seq "$3"); do
        [ -s "$2" ] && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$2" ]
}

# A session bus of the run's own, as a desktop session has. Without one, the
# toolkit's accessibility bridge forks the program at start to look for a bus
# launcher (a sanitized build's child can hang there on an allocator lock).
# A developer's own bus is not used: the program's windows are not announced on it.
e2e_start_bus() {
    command -v dbus-daemon >/dev/null 2>&1 || return 0
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
    bus_pid=$!
    written_by "$bus_pid" "$work/bus" 50 || { cat "$work/bus.log"; fail "no session bus"; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

e2e_start_display() {
    e2e_start_bus
    # -noreset: the server does not reset (refusing connections a moment)
    # each time its last client leaves.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -dpi 96 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    written_by "$xvfb_pid" "$work/display" 100 || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -n1 "$work/display")"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    avail_h=$screen_h
    if [ -n "$e2e_wm" ]; then
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            wmctrl -m >/dev/null 2>&1 && break
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        wmctrl -m >/dev/null 2>&1 || { cat "$work/wm.log"; fail "openbox did not start"; }
        step "Xvfb on $DISPLAY, ${screen_w}x${screen_h}, with openbox"
    else
        step "Xvfb on $DISPLAY, ${screen_w}x${screen_h}, no window manager"
    fi
}

# A dock along the bottom edge (window manager mode only): the screen's free
# area ends above it. Sets avail_h.
e2e_start_dock() { # HEIGHT
    "${probe[@]}" dock "$1" >"$work/dock.log" 2>&1 &
    dock_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, $screen_w, $((screen_h - $1))\b" && break
        sleep 0.1
    done
    xprop -root _NET_WORKAREA | grep -q "= 0, 0, $screen_w, $((screen_h - $1))\b" ||
        fail "the window manager did not reserve the dock: $(xprop -root _NET_WORKAREA)"
    avail_h=$((screen_h - $1))
    step "dock of $1 px at the bottom"
}

# The program runs from its own copy (with its library), so a settings file written beside the
# executable stays in the temporary folder; route files are found in $work,
# and its window settings in $work/config, not the user's.
e2e_start_n47() {
    local n47=$1
    shift
    [ -x "$n47" ] || fail "no executable at $n47"
    # Its own library goes with it: the program looks for it beside itself.
    [ -x "$work/N47" ] || cp "$n47" "$(dirname "$n47")/libVOR4Ivi.so" "$work/"
    # One pixel per logical pixel whatever the caller's scaling settings.
    (
        cd "$work" || exit 1
        unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec env "${n47_env[@]}" ./N47 "$@"
    ) >>"$work/n47.log" 2>&1 &
    n47_pid=$!
}

alive() { [ -n "$n47_pid" ] && kill -0 "$n47_pid" 2>/dev/null; }

e2e_stop_n47() { # waits up to 10 s for the program to end by itself
    for _ in $(seq 100); do alive || break; sleep 0.1; done
    alive && fail "program still running"
    wait "$n47_pid"
    n47_rc=$?
    n47_pid=
}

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
wait_gone() { # NAME-REGEX WHAT: the visible window of that name closes within 5 s
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "$2"
}
twips_px() { echo $((($1 * 2 + 15) / 30)); } # TWIPS: pixels at 96 dpi
click_box() { # LEFT TOP WIDTH HEIGHT [CLICKS]: click a box's centre, in twips on the panel whose client origin is $px $py
    local x y
    x=$(twips_px $(($1 + $3 / 2)))
    y=$(twips_px $(($2 + $4 / 2)))
    xdotool mousemove $((px + x)) $((py + y)) click --repeat "${5:-1}" --delay 120 1 || fail "click at $x,$y"
}
# The board's cells, read from the screen; the board's client origin is $bx $by.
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
geometry() { # WINDOW: client X Y WIDTH HEIGHT on the screen
    # xwininfo's absolute corner; xdotool's adds the frame offset once more
    # under a reparenting window manager.
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
frame_extents() { # WINDOW: LEFT RIGHT TOP BOTTOM of the window manager's frame, 0 without one
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$e" ] && echo "$e" || echo "0 0 0 0"
}
outer_geometry() { # WINDOW: X Y WIDTH HEIGHT of the window with its frame
    local x y w h l r t b
    read -r x y w h < <(geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Waits up to 5 s for the window's frame to reach X,Y, or with "corner" its
# bottom right the free area's. A window manager frames a window after it
# appears and the program places it again then: until the frame is on (its
# extents set), an unframed place that looks right is not yet the last one.
# Sets ox oy ow oh.
wait_placed() { # WINDOW X Y | WINDOW corner
    local deadline=$((SECONDS + 5))
    ox=- oy=- ow=- oh=-
    while :; do
        if [ -z "$e2e_wm" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
            read -r ox oy ow oh < <(outer_geometry "$1")
            if [ "$2" = corner ]; then
                [ $((ox + ow)) -eq "$screen_w" ] && [ $((oy + oh)) -eq "$avail_h" ] && return 0
            else
                [ "$ox,$oy" = "$2,$3" ] && return 0
            fi
        fi
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}
# A close request as the close box sends it: through the window manager when
# one runs, else WM_DELETE_WINDOW sent straight to the window.
close_request() { # WINDOW
    if [ -n "$e2e_wm" ]; then
        wmctrl -i -c "$1"
    else
        "${probe[@]}" close "$1"
    fi
}
focus_window() { # WINDOW
    if [ -n "$e2e_wm" ]; then
        wmctrl -i -a "$1" 2>/dev/null
    fi
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
}
