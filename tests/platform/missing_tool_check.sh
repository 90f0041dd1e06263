#!/usr/bin/env bash
# A test whose tool is missing skips (77) on a developer's machine, but fails
# where CI is set: there every tool is installed, and a skip would hide that
# one is not. The tool is taken away by an empty PATH.
# Usage: missing_tool_check.sh SOURCE_ROOT BMP_READERS_TEST
set -uo pipefail
root=$1
bmp_readers=$2
empty=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-no-tools.XXXXXX")
trap 'rm -rf "$empty"' EXIT
failed=0

# expect <wanted status> <what> <command...>: runs the command with nothing on PATH.
expect() {
    local wanted=$1 what=$2 status
    shift 2
    env PATH="$empty" "$@" >/dev/null 2>&1
    status=$?
    if ((status != wanted)); then
        echo "FAIL: $what ended with $status, not $wanted"
        failed=1
    fi
}

for ci in "" 1; do
    wanted=77
    [[ -n $ci ]] && wanted=1
    expect "$wanted" "an end-to-end test without xdotool (CI='$ci')" \
        /usr/bin/env CI="$ci" /bin/bash -c "source '$root/tests/e2e/desktop.sh' && require_tools xdotool && exit 0"
    expect "$wanted" "the installation check without desktop-file-validate (CI='$ci')" \
        /usr/bin/env CI="$ci" /bin/bash "$root/tests/platform/install_check.sh" /nonexistent
    expect "$wanted" "the ImageMagick reader test without ImageMagick (CI='$ci')" \
        /usr/bin/env CI="$ci" QT_QPA_PLATFORM=offscreen "$bmp_readers" imagemagick
done
exit $failed
