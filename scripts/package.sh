#!/usr/bin/env bash
# Builds Quorvane's Debian package: build/quorvane_<version>_amd64.deb.
# Install it with: sudo apt install ./build/quorvane_<version>_amd64.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
cd "$here/build"
cpack -G DEB
ls -1 "$here"/build/quorvane_*_amd64.deb
