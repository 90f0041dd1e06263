#!/usr/bin/env bash
# Installs the built program into a fresh prefix with `cmake --install` and
# checks that the desktop finds everything: the executable, the menu entry
# (valid by desktop-file-validate), the icons, the help page and the manual page.
#
#   install_check.sh <build folder>
#
# Exits 77 (skipped) when desktop-file-validate is not installed.
set -euo pipefail
build=$1
if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "SKIP: desktop-file-validate is not installed (package desktop-file-utils)"
    exit 77
fi
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
expect() {
    if [[ ! -s $prefix/$1 ]]; then
        echo "FAIL: $1 was not installed"
        status=1
    fi
}
expect bin/Tavrel
expect share/applications/Tavrel.desktop
expect share/icons/hicolor/scalable/apps/tavrel.svg
for size in 16 22 24 32 48 64 128 256; do
    expect "share/icons/hicolor/${size}x${size}/apps/tavrel.png"
done
expect share/tavrel/help/index.html
expect share/man/man1/Tavrel.1
[[ -x $prefix/bin/Tavrel ]] || { echo "FAIL: bin/Tavrel is not executable"; status=1; }
# The windows part, loaded by the executable from the library folder beside bin.
find "$prefix" -path '*/lib*/tavrel/libtavrel_windows.so' -size +0 | grep -q . ||
    { echo "FAIL: lib/tavrel/libtavrel_windows.so was not installed"; status=1; }

desktop_file=$prefix/share/applications/Tavrel.desktop
desktop-file-validate "$desktop_file" || { echo "FAIL: desktop-file-validate"; status=1; }
grep -qx 'Name=Tavrel' "$desktop_file" || { echo "FAIL: Name"; status=1; }
grep -qx 'Name\[zh_CN\]=Tavrel 工作提示助手' "$desktop_file" || { echo "FAIL: Name[zh_CN]"; status=1; }
grep -qx 'Categories=Office;Calendar;' "$desktop_file" || { echo "FAIL: Categories"; status=1; }
grep -qx 'Icon=tavrel' "$desktop_file" || { echo "FAIL: Icon"; status=1; }

# The installed program runs from its new place without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Tavrel" --version)
[[ $version == "Tavrel 2.3.3" ]] || { echo "FAIL: --version said '$version'"; status=1; }
# A PNG is a PNG of its size.
if command -v file >/dev/null 2>&1; then
    file "$prefix/share/icons/hicolor/48x48/apps/tavrel.png" | grep -q '48 x 48' || { echo "FAIL: 48x48 icon size"; status=1; }
fi
((status == 0)) && echo "PASS: installed into a temporary prefix"
exit "$status"
