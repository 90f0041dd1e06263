# shellcheck shell=bash
# Shared by the end-to-end scripts: a virtual X desktop of the test's own (Xvfb
# and icewm), the program started on it, its windows found by title, and the
# clean-up of everything the script started. Source it, then call in order:
#
#   read_arguments "$@"          sets program, screenshot_tool and out
#   require_tools <tool>...      exits 77 (skipped) when one is not installed; under CI it fails
#   make_work_folder <name> <failure screenshot file name>
#                                sets work; from here on the script cleans up
#   start_desktop tray|notray    Xvfb and icewm with or without a system tray
#   start_program <command...>   the program under test, its output in program.log
#
# fail, wait_for and the window helpers may be used once the work folder exists.

# read_arguments <Tavrel executable> <screenshot tool> <output folder>
read_arguments() {
    if (($# != 3)); then
        echo "usage: $0 <Tavrel executable> <screenshot tool> <output folder>" >&2
        exit 2
    fi
    # shellcheck disable=SC2034 # the sourcing script runs it
    program=$(realpath "$1")
    screenshot_tool=$(realpath "$2")
    out=$(realpath "$3")
}

# skip_or_fail_in_ci <why>: a test that cannot run here skips (77); where CI is
# set, whose machine is set up to run every test, it fails instead, so a tool
# missing there is not hidden among the skipped tests.
skip_or_fail_in_ci() {
    if [[ -n ${CI:-} ]]; then
        echo "FAIL: CI is set, and there this test must run: $*" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

# require_tools <tool>...: a desktop program that is missing skips the test rather than failing it.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            skip_or_fail_in_ci "$tool is not installed (scripts/test installs it); the end-to-end test needs a virtual desktop."
        fi
    done
}

# make_work_folder <name> <failure screenshot file name>: a fresh folder for
# everything the test writes, removed with every process the script started
# however the script ends.
make_work_folder() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    failure_screenshot=$2
    pids=()
    program_pid=""
    trap stop_all EXIT
    trap 'exit 130' INT TERM
}

# Stops what the script started, newest first (the program before its desktop),
# by the pids it recorded; keeps the logs of a failed run in the output folder.
stop_all() {
    local status=$? pid i
    trap - EXIT INT TERM
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if ((status != 0)) && ((status != 77)); then
        mkdir -p "$out/e2e-logs"
        cp "$work"/*.log "$out/e2e-logs/" 2>/dev/null || true
        echo "logs kept in $out/e2e-logs" >&2
    fi
    rm -rf "$work"
    exit "$status"
}

# fail <message>: ends the test, keeping the window tree, a picture of the screen and the program's output.
fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        xwininfo -root -tree >"$work/windows.log" 2>&1 || true
        "$screenshot_tool" "$out/$failure_screenshot" 2>/dev/null &&
            echo "screen at failure: $out/$failure_screenshot" >&2
    fi
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2 2>/dev/null || true
    exit 1
}

# wait_for <seconds> <what> <command...>: polls the command until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        if [[ -n $program_pid ]] && ! kill -0 "$program_pid" 2>/dev/null; then
            fail "the program ended while waiting for $what"
        fi
        ((SECONDS < deadline)) || fail "no $what after $limit s"
        sleep 0.2
    done
}

# --- the desktop

# icewm draws titles and the task bar with a font that has Chinese characters;
# "notray" switches its system tray off.
write_icewm_preferences() {
    mkdir -p "$HOME/.icewm"
    {
        if [[ $1 == notray ]]; then
            echo "TaskBarEnableSystemTray=0"
        fi
        cat <<'PREFS'
TitleFontNameXft="Noto Sans CJK SC:size=10"
MenuFontNameXft="Noto Sans CJK SC:size=10"
NormalTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ActiveTaskBarFontNameXft="Noto Sans CJK SC:bold:size=10"
PREFS
    } >"$HOME/.icewm/preferences"
}

icewm_has_tray() { xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"'; }
icewm_has_taskbar() { xwininfo -root -tree 2>/dev/null | grep -q '"TaskBar"'; }
display_known() { [[ -s $work/display ]] || { kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"; false; }; }

# start_desktop tray|notray: a desktop of our own on a free display, whatever
# the caller's session offers; HOME is the work folder's home. Returns once
# icewm's system tray (or, without one, its task bar) is up.
start_desktop() {
    local tray=$1
    [[ $tray == tray || $tray == notray ]] || fail "start_desktop: \"$tray\" is neither tray nor notray"
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORMTHEME
    export QT_QPA_PLATFORM=xcb HOME="$work/home" LC_ALL=C.UTF-8
    write_icewm_preferences "$tray"

    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    xvfb_pid=$!
    wait_for 20 "Xvfb display" display_known
    DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY

    icewm >"$work/icewm.log" 2>&1 &
    pids+=($!)
    if [[ $tray == tray ]]; then
        wait_for 20 "icewm system tray" icewm_has_tray
    else
        wait_for 20 "icewm task bar" icewm_has_taskbar
        if icewm_has_tray; then
            fail "icewm still offers a system tray"
        fi
    fi
}

# start_program <command...>: runs the program under test from the work folder;
# wait_for fails at once should it end.
start_program() {
    (cd "$work" && exec "$@") >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# --- the accessibility bus

# require_accessibility: exits 77 (skipped) when the AT-SPI pieces are not installed; under CI it fails.
require_accessibility() {
    if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
        skip_or_fail_in_ci "python3-pyatspi and at-spi2-core are not installed (scripts/test installs them)."
    fi
}

# start_accessibility_bus: a session bus of our own, from which the
# accessibility bus is started on demand; a program started after this shows
# its widgets there.
start_accessibility_bus() {
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
    pids+=($!)
    wait_for 10 "session bus" bus_known
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
}
bus_known() { [[ -s $work/bus ]]; }

# --- the program's windows

# The first window whose title matches the pattern (empty when there is none).
window_named() { { xdotool search --name "$1" 2>/dev/null || true; } | head -n 1; }
has_window() { [[ -n $(window_named "$1") ]]; }
has_no_window() { [[ -z $(window_named "$1") ]]; }
# ICCCM state of a window: Normal (shown), Iconic (minimised) or nothing (withdrawn, hidden).
window_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
# window_state_is <title> <state>: the window exists and is in that state.
window_state_is() {
    local id
    id=$(window_named "$1")
    [[ -n $id && $(window_state "$id") == "$2" ]]
}
press_enter_in() {
    local id
    id=$(window_named "$1")
    [[ -n $id ]] || return 0
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return
}

# dismiss_with_enter <title> <failure message>: Enter presses the default
# button; pressed again if the key arrived before the focus, up to three times.
dismiss_with_enter() {
    local title=$1 deadline
    for _ in 1 2 3; do
        has_window "$title" || break
        press_enter_in "$title"
        deadline=$((SECONDS + 5))
        while has_window "$title" && ((SECONDS < deadline)); do sleep 0.2; done
    done
    has_no_window "$title" || fail "$2"
}

# close_with_alt_f4 <title> <what>: closes the window as a user would and waits
# until it is gone or no longer shown.
close_with_alt_f4() {
    local id
    id=$(window_named "$1")
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
    wait_for 10 "$2" window_closed "$1" "$id"
}
# window_wider_than <id> <pixels>: the window has been given its large size (maximised);
# the program lays its controls out as it handles that resize, before later input.
window_wider_than() {
    local WIDTH=0
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    ((WIDTH > $2))
}
# popup_shown [pid]: a popup menu of the program is up, a mapped override-redirect
# window of its process (program_pid unless given). Keys for the menu are sent only then.
popup_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "${1:-$program_pid}" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
# window_closed <title> <id>
window_closed() { [[ -z $(window_named "$1") || $(window_state "$2") != Normal ]]; }

# open_main_window <data folder>: after start_program "$program" --data-dir <data
# folder>, closes the About window with Enter and the reminder window the
# start-up load hands over to, then starts the program again, which brings up
# the running copy's main window, maximised. Sets main to its window id.
open_main_window() {
    local data=$1
    local about_title="《Tavrel》使用" main_title="工作提示助手 V2" reminder_title="今日提示 Alarm "
    wait_for 30 "About window \"$about_title\"" has_window "$about_title"
    dismiss_with_enter "$about_title" "the About window did not close on Enter"
    # The reminder window stays on top: close it.
    wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"
    wait_for 10 "reminder window mapped" window_state_is "$reminder_title" Normal
    close_with_alt_f4 "$reminder_title" "reminder window closed"
    timeout 20 "$program" --data-dir "$data" >"$work/second.log" 2>&1 || fail "the second start failed: $(cat "$work/second.log")"
    wait_for 10 "main window shown" window_state_is "$main_title" Normal
    main=$(window_named "$main_title")
    wait_for 10 "main window maximised" window_wider_than "$main" 1000
}
