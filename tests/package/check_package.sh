#!/usr/bin/env bash
# Builds the Debian package from this build tree into a throw-away folder and
# checks what a teacher's `apt install` would get: the files in their desktop
# places, a valid menu entry, and dependencies naming what the program needs.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/quorvane_*_amd64.deb)"
name="$(basename "$deb")"
[[ "$name" =~ ^quorvane_[0-9]+(\.[0-9]+)+_amd64\.deb$ ]] || { echo "unexpected package name $name"; exit 1; }

fail=0
files="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's#^\./#/#')"
for f in /usr/bin/quorvane \
         /usr/share/quorvane/help.html \
         /usr/share/applications/quorvane.desktop \
         /usr/share/icons/hicolor/scalable/apps/quorvane.svg \
         /usr/share/icons/hicolor/16x16/apps/quorvane.png \
         /usr/share/icons/hicolor/32x32/apps/quorvane.png \
         /usr/share/icons/hicolor/48x48/apps/quorvane.png \
         /usr/share/icons/hicolor/256x256/apps/quorvane.png; do
  grep -qx "$f" <<<"$files" || { echo "missing from the package: $f"; fail=1; }
done
# Nothing of the build or the tests goes into the package.
if grep -E 'test|bench|/include/|\.a$|uno-include' <<<"$files"; then
  echo "build or test files in the package"; fail=1
fi

depends="$(dpkg-deb -f "$deb" Depends)"
for d in libreoffice-calc libreoffice-l10n-zh-cn libuno-cppu3 libuno-sal3 \
         libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-noto-cjk fonts-arphic-uming; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || { echo "Depends lacks $d: $depends"; fail=1; }
done
# Every dependency is a package Debian knows.
for d in $(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/ //g'); do
  apt-cache show "$d" >/dev/null 2>&1 || { echo "no such Debian package: $d"; fail=1; }
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || { echo "architecture is not amd64"; fail=1; }

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/quorvane.desktop" | grep -v '^.*: hint:' && fail=1
for key in 'Name=Quorvane' 'Name\[zh_CN\]=Quorvane 成绩管理' 'Exec=quorvane' 'Icon=quorvane' 'Categories=Education;Office;'; do
  grep -qx "$key" "$work/root/usr/share/applications/quorvane.desktop" || { echo "menu entry lacks $key"; fail=1; }
done
grep -q '^Comment=' "$work/root/usr/share/applications/quorvane.desktop" || { echo "no English comment"; fail=1; }
grep -q '^Comment\[zh_CN\]=' "$work/root/usr/share/applications/quorvane.desktop" || { echo "no Chinese comment"; fail=1; }
# The packaged program is stripped and finds the LibreOffice it links to.
file "$work/root/usr/bin/quorvane" | grep -q 'stripped' && ! file "$work/root/usr/bin/quorvane" | grep -q 'not stripped' \
  || { echo "program not stripped"; fail=1; }
if ldd "$work/root/usr/bin/quorvane" | grep -q 'not found'; then
  ldd "$work/root/usr/bin/quorvane" | grep 'not found'; fail=1
fi
exit $fail
