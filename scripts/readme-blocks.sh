#!/usr/bin/env bash
# Runs every shell block of the README (```sh) as written, in order, each in
# a bash of its own (set -e) from the repository's root; CI runs it after the
# test command, so the commands that build find the build done.
#   scripts/readme-blocks.sh [README]
#
# A block followed by a ```text block must print each of that block's lines
# ("..." stands for lines left out). HOME and XDG_CONFIG_HOME are scratch
# folders, so "~/.local" and the program's settings stay out of the user's.
# A command that starts the program runs under a private Xvfb screen and is
# closed once the board and the panel are shown. Some commands cannot run as
# they are here; each is named in the table below with what runs instead,
# and said so in the output. Files the blocks leave in the tree are removed
# at the end (the build folder stays), and so is the scratch install.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readme=${1:-$root/README.md}
cd "$root" || exit 1

# Commands that do not run as written: the exact line, then what runs
# instead (empty: nothing), then why.
instead=(
    "bash scripts/test.sh" ""
    "it runs every test, which CI does next to this check"
    "sudo apt install ./n47_1.0.0_amd64.deb" "dpkg-deb --info ./n47_1.0.0_amd64.deb >/dev/null"
    "it would install the package into this system; the package is checked to be readable"
    "bash scripts/run-bench.sh build" "bash -n scripts/run-bench.sh"
    "the benchmarks take minutes and want a quiet machine; the script is checked to parse"
    'ffmpeg -f concat -i ride1/frames.ffconcat -i ride1/ride.wav -vf "pad=ceil(iw/2)*2:ceil(ih/2)*2,fps=30" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest ride1.mp4'
    "test -s ride1/frames.ffconcat && test -s ride1/ride.wav"
    "ffmpeg is no dependency of the project; the recording it reads is checked to be there"
)
# A line that starts the program's windows: under Xvfb, closed when shown.
display_pattern='^(bash scripts/run\.sh|build/bin/N47( |$))'

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$scratch/home" "$scratch/config" "$scratch/blocks"

# The tree's untracked entries before, to remove what the blocks add.
untracked() { git -C "$root" ls-files --others --directory | sort; }
untracked >"$scratch/before"
# A scratch install through the README writes the build folder's record of
# installs; the real one is put back.
for f in install_manifest.txt install_prefix.txt; do
    [ -f "$root/build/$f" ] && cp -p "$root/build/$f" "$scratch/kept-$f"
done

# Blocks to files: N.sh, and N.text when a text block follows it.
awk -v dir="$scratch/blocks" '
    # A fence may be indented (inside a list item); its lines lose that indent.
    function fence(kind) { return $0 ~ ("^[[:space:]]*```" kind "[[:space:]]*$") }
    function indent() { match($0, /^[[:space:]]*/); return RLENGTH }
    !inblock && fence("sh") { n++; out = dir "/" n ".sh"; inblock = 1; cut = indent(); last = "sh"; next }
    !inblock && fence("text") { out = (last == "sh") ? dir "/" n ".text" : "/dev/null"; inblock = 1; cut = indent(); last = "text"; next }
    inblock && fence("") { inblock = 0; next }
    /^[[:space:]]*```/ { last = "other"; inblock = 1; out = "/dev/null"; cut = 0; next }
    inblock { print substr($0, cut + 1) > out; next }
    /^[[:space:]]*$/ { next }
    { last = "other" }
' "$readme"
count=$(find "$scratch/blocks" -name '*.sh' | wc -l)
[ "$count" -gt 0 ] || { echo "readme-blocks: no shell blocks in $readme"; exit 1; }

start_display() {
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
        { echo "readme-blocks: Xvfb and xdotool are needed for the program's blocks"; return 1; }
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 150); do
        [ -s "$scratch/display" ] && break
        sleep 0.2
    done
    [ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "readme-blocks: Xvfb did not start"; return 1; }
    export DISPLAY=:$(head -n 1 "$scratch/display")
}

# Runs a command that shows the program's windows; true once the board and
# the panel are both on the screen (then the program is ended), false when
# it ends before or they do not appear within two minutes.
run_display() {
    local log=$scratch/display.log bus=()
    command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
    echo "   (under Xvfb on $DISPLAY; closed once the board and the panel are shown)"
    SDL_AUDIODRIVER=dummy setsid "${bus[@]}" bash -c "$1" >"$log" 2>&1 &
    local pid=$! shown=
    for _ in $(seq 600); do
        if xdotool search --name '^集中操作盤$' >/dev/null 2>&1 &&
            xdotool search --name '^ルミナ - 型番:N47$' >/dev/null 2>&1; then
            shown=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -TERM -- "-$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    if [ -z "$shown" ]; then
        cat "$log"
        echo "readme-blocks: \"$1\" showed no board and panel"
        return 1
    fi
    echo "   board and panel shown"
}

# The block as it runs here: the lines of the table and the program's lines
# replaced, each continued line taken whole.
rewrite() {
    local line logical= i
    while IFS= read -r line || [ -n "$line" ]; do
        logical+=$line
        if [[ "$logical" == *\\ ]]; then
            logical=${logical%\\}
            continue
        fi
        local bare=${logical%%#*}
        bare=${bare%"${bare##*[![:space:]]}"}
        local handled=
        for ((i = 0; i < ${#instead[@]}; i += 3)); do
            if [ "$bare" = "${instead[i]}" ]; then
                printf 'echo %q\n' "   NOT RUN as written: ${instead[i]} (${instead[i + 2]})"
                [ -n "${instead[i + 1]}" ] && printf 'echo %q\n%s\n' "   instead: ${instead[i + 1]}" "${instead[i + 1]}"
                handled=1
            fi
        done
        if [ -z "$handled" ] && [[ "$bare" =~ $display_pattern ]]; then
            printf 'run_display %q\n' "$bare"
            handled=1
        fi
        [ -z "$handled" ] && printf '%s\n' "$logical"
        logical=
    done
}

for ((b = 1; b <= count; b++)); do
    rewrite <"$scratch/blocks/$b.sh" >"$scratch/blocks/$b.run"
done
# One screen for every block that shows the program.
if grep -q '^run_display ' "$scratch"/blocks/*.run; then
    start_display || exit 1
fi

failed=0
for ((b = 1; b <= count; b++)); do
    block=$scratch/blocks/$b.sh
    echo "== README block $b:"
    sed 's/^/   $ /' "$block"
    (
        cd "$root" || exit 1
        export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config
        set -e
        # shellcheck disable=SC1091
        source "$scratch/blocks/$b.run"
    ) >"$scratch/out" 2>&1
    rc=$?
    sed 's/^/   | /' "$scratch/out"
    if [ "$rc" -ne 0 ]; then
        echo "FAIL: README block $b ended with status $rc"
        failed=1
        break
    fi
    if [ -f "$scratch/blocks/$b.text" ]; then
        while IFS= read -r want; do
            [ -z "$want" ] || [ "$want" = "..." ] && continue
            grep -Fxq -- "$want" "$scratch/out" || { echo "FAIL: README block $b did not print: $want"; failed=1; }
        done <"$scratch/blocks/$b.text"
        [ "$failed" -eq 0 ] || break
    fi
done

# What the blocks left: the scratch install, files in the tree.
if [ -d "$scratch/home/.local" ] && [ -n "$(find "$scratch/home/.local" -type f | head -n 1)" ]; then
    echo "FAIL: the README's uninstall left files under ~/.local:"
    find "$scratch/home/.local" -type f | head
    failed=1
fi
for f in install_manifest.txt install_prefix.txt; do
    rm -f "$root/build/$f"
    [ -f "$scratch/kept-$f" ] && cp -p "$scratch/kept-$f" "$root/build/$f"
done
untracked >"$scratch/after"
while IFS= read -r left; do
    case $left in build/ | build-*/) continue ;; esac
    echo "removing what the blocks left in the tree: $left"
    rm -rf -- "${root:?}/$left"
done < <(comm -13 "$scratch/before" "$scratch/after")

if [ "$failed" -ne 0 ]; then
    echo "README blocks: FAILED"
    exit 1
fi
echo "README blocks: all $count ran"
