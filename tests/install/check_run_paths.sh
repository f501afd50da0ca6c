#!/usr/bin/env bash
# Run paths of everything built and installed, and a start from a folder that
# holds look-alikes of the programs' libraries.
#   check_run_paths.sh BUILD_DIR FAKE_LIBRARY [OPENED_LIBRARY...]
# 1. Every ELF executable and shared object of the build tree and of an
#    install into a scratch prefix has only absolute or $ORIGIN run-path
#    elements: an empty or relative one makes the loader search the working
#    folder.
# 2. The programs and modules, started (or loaded) inside a folder holding a
#    copy of FAKE_LIBRARY under the name of each library they need, run as
#    they do elsewhere and never load a copy. OPENED_LIBRARY names a library
#    the programs open while they run (libzint), which gets a copy too.
set -uo pipefail
build=${1:?usage: check_run_paths.sh BUILD_DIR FAKE_LIBRARY}
fake=${2:?usage: check_run_paths.sh BUILD_DIR FAKE_LIBRARY}
shift 2
opened=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
bad() { echo "FAIL: $*"; status=1; }

run_path() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p'; }
is_elf() { [ "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = '177ELF' ]; }

check_tree() {
    local tree=$1 n=0 f rp element
    while IFS= read -r -d '' f; do
        is_elf "$f" || continue
        n=$((n + 1))
        rp=$(run_path "$f")
        [ -n "$rp" ] || continue
        # A trailing ":" is an empty element too, which read -a would drop.
        case "$rp" in :* | *: | *::*) bad "${f#"$tree"/}: empty run-path element in [$rp]"; continue ;; esac
        IFS=: read -r -a elements <<<"$rp"
        for element in "${elements[@]}"; do
            case "$element" in
                /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
                *) bad "${f#"$tree"/}: relative run-path element \"$element\" in [$rp]" ;;
            esac
        done
    done < <(find "$tree" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
    echo "$n ELF files checked in $tree"
    [ "$n" -gt 0 ] || bad "no ELF file found in $tree"
}

check_tree "$build"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; bad "cmake --install"; }
[ -d "$work/prefix" ] && check_tree "$work/prefix"

# The folder of look-alikes: one copy of the fake for each library needed.
trap_dir=$work/trap
mkdir -p "$trap_dir"
export N47_FAKE_DEPENDENCY_MARK=$work/mark
programs=("$build/bin/N47" "$build/bin/n47-farefile")
[ -x "$build/bin/n47-render" ] && programs+=("$build/bin/n47-render")
modules=()
for m in libn47_sound_engine.so libn47_speech.so libVOR4Ivi.so; do
    [ -f "$build/bin/$m" ] && modules+=("$build/bin/$m")
done
for f in "${programs[@]}" "${modules[@]}"; do
    readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | while read -r lib; do
        cp "$fake" "$trap_dir/$lib"
    done
done
for lib in "${opened[@]}"; do
    cp "$fake" "$trap_dir/$lib"
done
echo "look-alikes: $(ls "$trap_dir" | tr '\n' ' ')"

# The fake itself works: loaded on purpose, it leaves its mark.
(cd "$trap_dir" && python3 -c 'import ctypes, sys; ctypes.CDLL(sys.argv[1])' "$trap_dir/libc.so.6")
[ -s "$N47_FAKE_DEPENDENCY_MARK" ] || bad "the fake library left no mark when loaded on purpose"
rm -f "$N47_FAKE_DEPENDENCY_MARK"

export QT_QPA_PLATFORM=offscreen
for p in "${programs[@]}"; do
    arg=--help
    [ "$(basename "$p")" = N47 ] && arg=--version
    (cd "$trap_dir" && "$p" "$arg" >"$work/out" 2>&1) || { cat "$work/out"; bad "$(basename "$p") $arg failed inside the folder of look-alikes"; }
    [ -e "$N47_FAKE_DEPENDENCY_MARK" ] && { bad "$(basename "$p") loaded a library from the working folder"; rm -f "$N47_FAKE_DEPENDENCY_MARK"; }
done
for m in "${modules[@]}"; do
    # Loading resolves the module's own dependencies through its run path;
    # symbols it takes from the program may stay unresolved, which is fine here.
    (cd "$trap_dir" && python3 -c 'import ctypes, sys
try:
    ctypes.CDLL(sys.argv[1], mode=ctypes.RTLD_GLOBAL)
except OSError as e:
    print(e)' "$m") >"$work/out" 2>&1
    [ -e "$N47_FAKE_DEPENDENCY_MARK" ] && { cat "$work/out"; bad "$(basename "$m") loaded a library from the working folder"; rm -f "$N47_FAKE_DEPENDENCY_MARK"; }
done
[ "$status" = 0 ] && echo "run paths: all clean"
exit "$status"
