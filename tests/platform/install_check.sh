#!/usr/bin/env bash
# Installs the built program into a fresh prefix with `cmake --install` and
# checks that the desktop finds everything: the executable, the menu entry
# (valid by desktop-file-validate), the icons, the help page and the manual page
# (read by groff).
#
#   install_check.sh <build folder>
#
# Exits 77 (skipped) when desktop-file-validate is not installed; where CI is
# set, whose machine has it, that fails instead.
set -euo pipefail
build=$1
if ! command -v desktop-file-validate >/dev/null 2>&1; then
    if [[ -n ${CI:-} ]]; then
        echo "FAIL: CI is set, and there this test must run: desktop-file-validate is not installed" >&2
        exit 1
    fi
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
# The manual page: groff reads it without warnings (lines of Chinese that have
# no place to break aside), and its exit status section lists each status as an
# item of its own. The help and the manual say 提早 for early reminders, as the
# program does.
man_page=$prefix/share/man/man1/Tavrel.1
if command -v groff >/dev/null 2>&1; then
    rendered=$(groff -ww -man -k -Tutf8 -P-c -P-b -P-u "$man_page" 2>"$prefix/groff.log")
    if grep -v "can't break line" "$prefix/groff.log" | grep -q .; then
        echo "FAIL: groff warns about the manual page:"
        cat "$prefix/groff.log"
        status=1
    fi
    exit_status=$(sed -n '/^退出状态/,/^环境变量/p' <<<"$rendered")
    for code in 0 1 2; do
        grep -qE "^ +$code +[^ ]" <<<"$exit_status" || {
            echo "FAIL: the exit status $code is no item of its own in the manual page"
            status=1
        }
    done
fi
for page in share/tavrel/help/index.html share/man/man1/Tavrel.1; do
    if grep -q '提前' "$prefix/$page"; then
        echo "FAIL: $page says 提前 where the program says 提早"
        status=1
    fi
done
((status == 0)) && echo "PASS: installed into a temporary prefix"
exit "$status"
