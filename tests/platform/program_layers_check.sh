#!/usr/bin/env bash
# The executable answers --help, --version and the terminal commands without
# loading the window libraries or the windows module, and the windows module
# exports only its one entry.
# Usage: program_layers_check.sh TAVREL_EXECUTABLE WINDOWS_MODULE
set -uo pipefail
program=$1
module=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0

# The dynamic loader names every library it opens (LD_DEBUG=files).
for arguments in "--version" "--help" "--list --data-dir $data"; do
    # shellcheck disable=SC2086 # the arguments are words on purpose
    loaded=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files "$program" $arguments 2>&1 >/dev/null |
        grep -oE 'file=[^ ]+' | sort -u)
    for library in libQt6Widgets libQt6Gui "$(basename "$module")"; do
        if grep -q "$library" <<<"$loaded"; then
            echo "FAIL: Tavrel $arguments loaded $library"
            failed=1
        fi
    done
done

# __bss_start, _edata and _end are the linker's own marks in every library.
exported=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBRVW]$/ && $3 !~ /^(__bss_start|_edata|_end)$/ {print $3}')
if [[ "$exported" != "tavrelRunWindows" ]]; then
    echo "FAIL: the windows module should export tavrelRunWindows alone; it exports:"
    echo "$exported" | head -20
    echo "($(wc -l <<<"$exported") symbols)"
    failed=1
fi
exit $failed
