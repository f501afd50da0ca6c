#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   scripts/install-deps.sh run    to build and run the program
#   scripts/install-deps.sh test   also to test it, fuzz it and check it (default)
set -euo pipefail
group=${1:-test}

run_packages=(
  g++ cmake ninja-build pkg-config make
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libsdl2-dev
  libmecab-dev mecab-ipadic-utf8 libespeak-ng-dev
  fonts-ipafont
  fonts-noto-cjk
  libzip-dev libzint-dev libfontconfig-dev libxcb1-dev
  qt6-translations-l10n
)
test_packages=(
  xvfb xdotool imagemagick x11-utils python3 libxdamage1 libxtst6 openbox wmctrl fontconfig dbus-daemon
  at-spi2-core python3-pyatspi
  appstream desktop-file-utils dpkg-dev lintian
  clang libclang-rt-14-dev clang-format
)

case $group in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
