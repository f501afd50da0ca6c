#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libsdl2-dev
  libmecab-dev mecab-ipadic-utf8 libespeak-ng-dev
  fonts-ipafont
  libzip-dev libzint-dev appstream desktop-file-utils dpkg-dev
  xvfb xdotool imagemagick x11-utils python3 libxdamage1 libxtst6 openbox wmctrl
  qt6-translations-l10n
)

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
