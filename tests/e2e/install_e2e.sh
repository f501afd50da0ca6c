#!/usr/bin/env bash
# Installs the build into a scratch prefix, makes the Debian package, unpacks
# it into a scratch root and starts the unpacked program under Xvfb from an
# unrelated working directory.
#   install_e2e.sh BUILD_DIR [--wm]
# With --wm the screen runs the openbox window manager. Exits 77 (skipped)
# when cpack, dpkg-deb or a tool of the X run is missing.
set -uo pipefail

build=${1:?usage: install_e2e.sh BUILD_DIR [--wm]}
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg-deb readelf; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
source "$here/e2e_lib.sh"
e2e_init "${2:-}"
id=org.n47.n47

# --- cmake --install into a prefix
step "install into a scratch prefix"
prefix=$work/prefix
# The build folder's record of a real install, kept for its uninstall.
for f in install_manifest.txt install_prefix.txt; do
    [ -f "$build/$f" ] && cp -p "$build/$f" "$work/kept-$f"
done
restore_install_record() {
    for f in install_manifest.txt install_prefix.txt; do
        rm -f "$build/$f"
        [ -f "$work/kept-$f" ] && cp -p "$work/kept-$f" "$build/$f"
    done
    return 0
}
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
for f in bin/N47 bin/n47-farefile bin/n47-render lib/n47/libVOR4Ivi.so lib/n47/libn47_sound_engine.so lib/n47/libn47_speech.so \
    share/n47/sample/1.hy3 share/n47/sample/2.hy3 share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/man/man1/N47.1.gz share/man/man1/n47-farefile.1.gz \
    share/man/man1/n47-render.1.gz share/doc/n47/copyright share/doc/n47/changelog.gz \
    share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png; do
    [ -f "$prefix/$f" ] || fail "the install lacks $f"
done
for f in bin/N47 bin/n47-farefile bin/n47-render; do
    readelf -d "$prefix/$f" | grep -q 'R.*PATH.*\[\$ORIGIN/../lib/n47\]' || fail "$f has no run path \$ORIGIN/../lib/n47"
done
grep -qx "Path=$prefix/share/n47/sample" "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry's Path is not the installed sample folder"
grep -qx "Name=N47 運賃表示器シミュレーター" "$prefix/share/applications/$id.desktop" || fail "desktop entry name"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
fi
grep -qx "StartupWMClass=N47" "$prefix/share/applications/$id.desktop" || fail "the desktop entry has no StartupWMClass"
grep -qx "$prefix/share/applications/$id.desktop" "$build/install_manifest.txt" ||
    fail "install_manifest.txt does not list the desktop entry"
if command -v man >/dev/null 2>&1; then
    for page in N47 n47-farefile n47-render; do
        gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "$page.1.gz is not gzip"
        MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err" >/dev/null || fail "man $page"
        [ -s "$work/man.err" ] && { cat "$work/man.err"; fail "man $page warns"; }
    done
fi

# --- the uninstall target removes every file of the manifest, and the
# folders it leaves empty: nothing is left under the prefix
step "uninstall from the manifest"
cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; restore_install_record; fail "the uninstall target"; }
left=$(find "$prefix" -mindepth 1 | head -n 5)
restore_install_record
[ -z "$left" ] || fail "the uninstall left: $left"
[ -d "$prefix" ] || fail "the uninstall removed the prefix itself"

# --- cpack -G DEB, unpacked with dpkg -x
step "make and unpack the Debian package"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
step "Depends: $depends"
for need in libqt6widgets6 libqt6gui6 libqt6core6 libzip4 libsdl2 libespeak-ng1 libmecab2 mecab-ipadic-utf8 \
    fonts-ipafont-gothic timgm6mb-soundfont; do
    [[ "$depends" == *"$need"* ]] || fail "the package does not depend on $need"
done
suggests=$(dpkg-deb -f "$deb" Suggests)
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$suggests" == *xdg-utils* && "$recommends" != *xdg-utils* ]] ||
    fail "xdg-utils is to be suggested only (Recommends: $recommends; Suggests: $suggests)"
if command -v lintian >/dev/null 2>&1; then
    lintian "$deb" >"$work/lintian.log" 2>&1
    grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian has errors or warnings on the package"
    step "lintian: no errors or warnings"
else
    step "lintian is not installed: the package is not checked by it"
fi
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
[ -x "$root/usr/bin/N47" ] && [ -f "$root/usr/lib/n47/libVOR4Ivi.so" ] || fail "the package lacks the program or its library"
grep -qx "Path=/usr/share/n47/sample" "$root/usr/share/applications/$id.desktop" || fail "the packaged Path"

# --- the unpacked program, started from another folder
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere" || fail "no folder"
"$root/usr/bin/N47" --version >"$work/version" 2>&1 || { cat "$work/version"; fail "N47 --version"; }
grep -q "1\." "$work/version" || fail "N47 --version printed: $(cat "$work/version")"
"$root/usr/bin/n47-farefile" check "$root/usr/share/n47/sample/1.hy3" | grep -q "32 stops" || fail "n47-farefile check"
"$root/usr/bin/n47-render" "$root/usr/share/n47/sample/2.hy3" --stop 3 -o "$work/board.png" || fail "n47-render"
[ -s "$work/board.png" ] || fail "n47-render wrote no picture"

e2e_start_display
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI LD_LIBRARY_PATH
# The settings go to the scratch folder, not beside the unpacked program nor
# into the user's configuration.
export XDG_CONFIG_HOME=$work/config
start_installed() { # SETTINGS: the unpacked program in the current folder; sets panel, board
    QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$root/usr/bin/N47" --settings "$1" >"$work/n47.log" 2>&1 &
    n47_pid=$!
    panel=$(find_window '^集中操作盤$' 20) && board=$(find_window '^ルミナ - 型番:N47$' 10) && return 0
    alive || fail "the installed program ended at start in $PWD"
    fail "the installed program showed no board and panel in $PWD"
}
start_installed "$work/test.in4"
grep -q "$root/usr/lib/n47/libVOR4Ivi.so" "/proc/$n47_pid/maps" ||
    fail "the program did not load its library from the unpacked package"
step "board and panel shown; libVOR4Ivi from $root/usr/lib/n47"
# On X11 docks tie the windows to the menu entry by WM_CLASS.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
for w in "$panel" "$board"; do
    got=$(xprop -id "$w" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
    [ -n "$wm_class" ] && [ "$got" = "$wm_class" ] || fail "window $w: WM_CLASS class \"$got\", StartupWMClass \"$wm_class\""
done
step "windows: WM_CLASS class $wm_class"
kill "$n47_pid" 2>/dev/null
wait "$n47_pid" 2>/dev/null
n47_pid=

# --- as the menu starts it: in the sample folder (Path=), route 1 found there
sample=$(sed -n 's/^Path=//p' "$root/usr/share/applications/$id.desktop")
cd "$root$sample" || fail "no sample folder $root$sample"
start_installed "$work/menu.in4"
wait_placed "$board" 0 0 || fail "board at $ox,$oy, not at the top left"
wait_placed "$panel" corner || fail "panel frame ${ow}x${oh} at $ox,$oy, not at the bottom right"
read -r board_x board_y _ _ < <(geometry "$board")
read -r panel_x panel_y _ _ < <(geometry "$panel")
# A double click on the digit-list frame's empty foot (1035, 2045 twips) brings the keypad to the front.
xdotool mousemove $((panel_x + 69)) $((panel_y + 136)) click --repeat 2 --delay 120 1 || fail "click"
focus_window "$panel"
xdotool key --clearmodifiers --delay 100 r 1 s 1 Return || fail "keys"
want="1$(printf '%*s' 125 '' | tr ' ' 0)" # route 1, stop 1: only ticket 1 has a fare (170)
got=
for _ in $(seq 100); do
    got=$("${probe[@]}" cells "$board_x" "$board_y") || fail "screenshot failed"
    [ "$got" = "$want" ] && break
    sleep 0.1
done
[ "$got" = "$want" ] || fail "route 1 from the sample folder: cells $got"
step "started in the sample folder as the menu does: route 1 set from the keyboard"
echo "PASS"
