#!/usr/bin/env bash
# Starts the built program on a virtual X desktop whose window manager offers
# no system tray (icewm with its tray switched off): the program says so once,
# its main window stays minimised in the task bar, also after the reminder
# hand-over; the reminder window is closed; a second start brings the running
# copy's main window up and ends with status 0; then 今天提示 hands over five
# more times, the main window's WM_STATE read each time. A screenshot is kept.
#
#   e2e_notray.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo xprop iconv
make_work_folder tavrel-e2e-notray e2e-notray-failure.png
data="$work/data"
mkdir -p "$data" "$work/runtime"
chmod 700 "$work/runtime"

# --- the data folder: a record due every day (GBK, CR LF)
summary="无托盘测试每日提示"
printf '"每天","00:00","%s","指定那天"\r\n' "$summary" | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

# --- a desktop of our own, without a tray and without a session bus
export XDG_RUNTIME_DIR="$work/runtime"
start_desktop notray

# --- the program
start_program "$program" --data-dir "$data"

about_title="《Tavrel》使用"
main_title="工作提示助手 V2"
box_title="^提示$"
reminder_title="今日提示 Alarm "

wait_for 30 "About window \"$about_title\"" has_window "$about_title"
dismiss_with_enter "$about_title" "the About window did not close on Enter"

# Told once that there is no tray; the main window waits minimised in the task bar.
wait_for 20 "box \"提示\" saying there is no tray" has_window "$box_title"
wait_for 10 "main window minimised in the task bar" window_state_is "$main_title" Iconic
dismiss_with_enter "$box_title" "the box did not close on Enter"

# The start-up load hands over to the reminder window, which hides the main window: it stays reachable.
wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"
wait_for 10 "reminder window mapped" window_state_is "$reminder_title" Normal
wait_for 10 "main window still minimised after the hand-over" window_state_is "$main_title" Iconic
has_no_window "$box_title" || fail "the no-tray box was shown a second time"

# Close the reminder window as a user would.
close_with_alt_f4 "$reminder_title" "reminder window closed"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when the reminder window closed"
window_state_is "$main_title" Iconic || fail "the main window is not in the task bar after the reminder window closed"

# Start again: the running copy shows its main window, the new one ends with status 0.
second_status=0
timeout 20 "$program" --data-dir "$data" >"$work/second.log" 2>&1 || second_status=$?
((second_status == 0)) || fail "the second start ended with status $second_status: $(cat "$work/second.log")"
wait_for 10 "main window shown by the second start" window_state_is "$main_title" Normal
has_no_window "$about_title" || fail "the second start showed an About window"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended when a second one started"

# The hand-over again and again, as 今天提示 (Command5) starts it: every time the
# main window must stay in the task bar (WM_STATE Iconic), never withdrawn.
handovers=5
for round in $(seq 1 "$handovers"); do
    if ! window_state_is "$main_title" Normal; then
        timeout 20 "$program" --data-dir "$data" >"$work/show.log" 2>&1 || fail "a start to show the main window failed"
    fi
    wait_for 10 "main window shown before hand-over $round" window_state_is "$main_title" Normal
    main=$(window_named "$main_title")
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 1 # maximised and laid out
    # The client area in pixels; the controls' places follow from it in twips (15 a pixel).
    eval "$(xdotool getwindowgeometry --shell "$main")"
    W=$((WIDTH * 15))
    # 今天提示 (Command5): at 960,3960 (975 x 375) in the query frame, which stands at W-2300,2000.
    xdotool mousemove --window "$main" $(((W - 2300 + 960 + 487) / 15)) $(((2000 + 3960 + 187) / 15)) click 1
    wait_for 30 "reminder window at hand-over $round" has_window "$reminder_title"
    wait_for 10 "main window minimised at hand-over $round" window_state_is "$main_title" Iconic
    state=$(window_state "$(window_named "$main_title")")
    echo "hand-over $round: main window WM_STATE $state"
    close_with_alt_f4 "$reminder_title" "reminder window closed after hand-over $round"
    sleep 0.5
    window_state_is "$main_title" Iconic ||
        fail "after hand-over $round the main window is not in the task bar (WM_STATE: $(window_state "$(window_named "$main_title")"))"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended at hand-over $round"
done

sleep 1
"$screenshot_tool" "$out/e2e-notray.png" || fail "no screenshot"
echo "PASS: no tray told once, main window kept in the task bar through $handovers more hand-overs, second start showed it; screenshot $out/e2e-notray.png"
