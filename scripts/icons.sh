#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/quorvane.svg) into the PNG sizes
# the desktop's icon theme uses. Run after changing the SVG; the PNGs are kept
# in the source tree so building needs no SVG renderer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (Debian package librsvg2-bin)" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$here/packaging/icons/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$here/packaging/icons/quorvane.svg" \
    -o "$here/packaging/icons/hicolor/${size}x${size}/quorvane.png"
done
