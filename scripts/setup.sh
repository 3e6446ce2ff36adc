#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvane needs.
# Safe to run again: it does nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libxcb1-dev
  libreoffice-dev libreoffice-dev-common
  libgtest-dev libbenchmark-dev
  # the spreadsheet application the program drives
  libreoffice-calc libreoffice-l10n-zh-cn
  # Chinese text: a Song-style face (宋体) and a sans face
  fonts-noto-cjk fonts-arphic-uming fontconfig
  # running the program and its tests without a desktop, and looking at it
  xvfb xauth xdotool x11-utils imagemagick openbox
  # checking the Debian package's menu entry
  desktop-file-utils file
  # counting and looking at PDF pages in the tests
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
