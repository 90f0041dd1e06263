#!/usr/bin/env bash
# Starts the built program on a virtual X desktop whose window manager offers
# no system tray (icewm with its tray switched off): the program says so once,
# its main window stays minimised in the task bar, also after the reminder
# hand-over; the reminder window is closed; a second start brings the running
# copy's main window up and ends with status 0. A screenshot is kept.
#
#   e2e_notray.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
set -euo pipefail

if (($# != 3)); then
    echo "usage: $0 <Tavrel executable> <screenshot tool> <output folder>" >&2
    exit 2
fi
program=$(realpath "$1")
screenshot_tool=$(realpath "$2")
out=$(realpath "$3")

for tool in Xvfb icewm xdotool xwininfo xprop iconv; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/test installs it); the end-to-end test needs a virtual desktop."
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-e2e-notray.XXXXXX")
data="$work/data"
mkdir -p "$data" "$work/home/.icewm" "$work/runtime"
chmod 700 "$work/runtime"
pids=()
program_pid=""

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
trap stop_all EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        xwininfo -root -tree >"$work/windows.log" 2>&1 || true
        "$screenshot_tool" "$out/e2e-notray-failure.png" 2>/dev/null &&
            echo "screen at failure: $out/e2e-notray-failure.png" >&2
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

# The first window whose title matches the pattern (empty when there is none).
window_named() { { xdotool search --name "$1" 2>/dev/null || true; } | head -n 1; }
has_window() { [[ -n $(window_named "$1") ]]; }
has_no_window() { [[ -z $(window_named "$1") ]]; }
# ICCCM state of a window: Normal (shown), Iconic (minimised) or nothing (withdrawn, hidden).
window_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
main_state_is() {
    local id
    id=$(window_named "$main_title")
    [[ -n $id && $(window_state "$id") == "$1" ]]
}
press_enter_in() {
    local id
    id=$(window_named "$1")
    [[ -n $id ]] || return 0
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return
}

# --- the data folder: a record due every day (GBK, CR LF)
summary="无托盘测试每日提示"
printf '"每天","00:00","%s","指定那天"\r\n' "$summary" | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

# --- a desktop of our own, without a tray and without a session bus
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8
cat >"$HOME/.icewm/preferences" <<'PREFS'
TaskBarEnableSystemTray=0
TitleFontNameXft="Noto Sans CJK SC:size=10"
MenuFontNameXft="Noto Sans CJK SC:size=10"
NormalTaskBarFontNameXft="Noto Sans CJK SC:size=10"
ActiveTaskBarFontNameXft="Noto Sans CJK SC:bold:size=10"
PREFS
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
xvfb_pid=$!
display_known() { [[ -s $work/display ]] || { kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"; false; }; }
wait_for 20 "Xvfb display" display_known
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY

icewm >"$work/icewm.log" 2>&1 &
pids+=($!)
taskbar_up() { xwininfo -root -tree 2>/dev/null | grep -q '"TaskBar"'; }
wait_for 20 "icewm task bar" taskbar_up
if xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"'; then
    fail "icewm still offers a system tray"
fi

# --- the program
(cd "$work" && exec "$program" --data-dir "$data") >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

about_title="《Tavrel》使用"
main_title="工作提示助手 V2"
box_title="^提示$"
reminder_title="今日提示 Alarm "

wait_for 30 "About window \"$about_title\"" has_window "$about_title"
for _ in 1 2 3; do
    has_window "$about_title" || break
    press_enter_in "$about_title"
    deadline=$((SECONDS + 5))
    while has_window "$about_title" && ((SECONDS < deadline)); do sleep 0.2; done
done
has_no_window "$about_title" || fail "the About window did not close on Enter"

# Told once that there is no tray; the main window waits minimised in the task bar.
wait_for 20 "box \"提示\" saying there is no tray" has_window "$box_title"
wait_for 10 "main window minimised in the task bar" main_state_is Iconic
for _ in 1 2 3; do
    has_window "$box_title" || break
    press_enter_in "$box_title"
    deadline=$((SECONDS + 5))
    while has_window "$box_title" && ((SECONDS < deadline)); do sleep 0.2; done
done
has_no_window "$box_title" || fail "the box did not close on Enter"

# The start-up load hands over to the reminder window, which hides the main window: it stays reachable.
wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"
sleep 1
wait_for 10 "main window still minimised after the hand-over" main_state_is Iconic
has_no_window "$box_title" || fail "the no-tray box was shown a second time"

# Close the reminder window as a user would.
reminder=$(window_named "$reminder_title")
xdotool windowactivate --sync "$reminder" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
reminder_closed() { [[ -z $(window_named "$reminder_title") || $(window_state "$reminder") != Normal ]]; }
wait_for 10 "reminder window closed" reminder_closed
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when the reminder window closed"
main_state_is Iconic || fail "the main window is not in the task bar after the reminder window closed"

# Start again: the running copy shows its main window, the new one ends with status 0.
second_status=0
timeout 20 "$program" --data-dir "$data" >"$work/second.log" 2>&1 || second_status=$?
((second_status == 0)) || fail "the second start ended with status $second_status: $(cat "$work/second.log")"
wait_for 10 "main window shown by the second start" main_state_is Normal
has_no_window "$about_title" || fail "the second start showed an About window"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended when a second one started"
sleep 1
"$screenshot_tool" "$out/e2e-notray.png" || fail "no screenshot"
echo "PASS: no tray told once, main window kept in the task bar, second start showed it; screenshot $out/e2e-notray.png"
