#!/usr/bin/env bash
# Today's reminder window as a user meets it on a virtual X desktop with a tray,
# with a list of 60 items due today: its lower edge dragged down with the
# pointer makes it taller and the height is kept in Tavrel.ini; one notch of
# the wheel scrolls the rows by one row (read from two screenshots); the tray
# menu's "[Tavrel]主窗口" brings the main window in front of it, the strip open
# but no longer above (_NET_WM_STATE, _NET_CLIENT_LIST_STACKING); and "今天提示"
# opens it again with the kept height.
#
#   e2e_reminder.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo xprop iconv
make_work_folder tavrel-e2e-reminder e2e-reminder-failure.png
data="$work/data"
mkdir -p "$data"
here=$(dirname "${BASH_SOURCE[0]}")

# 60 items due every day, each with its own summary, so rows scrolled by differ;
# their alarms are twelve hours away, so no alarm box comes up during the test.
hour=$(date -d '+12 hours' +%H)
for i in $(seq 1 60); do
    printf '"每天","%s:%02d","提醒窗口第%02d项工作","指定那天"\r\n' "$hour" $((i - 1)) "$i"
done | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

start_desktop tray
start_program "$program" --data-dir "$data"

about_title="《Tavrel》使用" reminder_title="今日提示 Alarm " main_title="工作提示助手 V"
wait_for 30 "About window \"$about_title\"" has_window "$about_title"
dismiss_with_enter "$about_title" "the About window did not close on Enter"
wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"
wait_for 10 "reminder window mapped" window_state_is "$reminder_title" Normal
day3=$(window_named "$reminder_title")
sleep 1

# geometry <id>: sets X, Y, WIDTH, HEIGHT of the window's client area on the screen.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"; }
above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
taller_than() {
    geometry "$day3"
    ((HEIGHT > $1))
}
height_kept() { grep -q '^Height=[0-9]' "$data/Tavrel.ini" 2>/dev/null; }

above "$day3" || fail "the reminder window is not kept on top"
geometry "$day3"
first_height=$HEIGHT width=$WIDTH
# The frame's lower edge: the client's bottom plus half the frame's bottom border.
read -r _ _ _ bottom < <(xprop -id "$day3" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
edge_y=$((Y + HEIGHT + (${bottom:-4} + 1) / 2))
xdotool mousemove $((X + WIDTH / 2)) "$edge_y"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((X + WIDTH / 2)) $((edge_y + step * 50))
    sleep 0.1
done
xdotool mouseup 1
wait_for 10 "the reminder window taller after its lower edge was dragged" taller_than $((first_height + 200))
geometry "$day3"
dragged_height=$HEIGHT
((WIDTH == width)) || fail "the width changed from $width to $WIDTH"
((X <= 10 && Y <= 60)) || fail "the window left its place: $X,$Y"
wait_for 10 "Tavrel.ini holding the height" height_kept

# One notch of the wheel over the rows: they move by one row (30 pixels at 1x), not three.
"$screenshot_tool" "$work/before.png" || fail "no screenshot"
cp "$work/before.png" "$out/e2e-reminder.png"
xdotool mousemove $((X + 300)) $((Y + HEIGHT / 2)) click 5
sleep 0.5
"$screenshot_tool" "$work/after.png" || fail "no screenshot"
band=("$((X + 70))" "$((X + 600))" "$((Y + HEIGHT / 2))" "$((Y + HEIGHT - 10))" 120)
shift=$(/usr/bin/python3 "$here/rows_shift.py" "$work/before.png" "$work/after.png" "${band[@]}")
[[ $shift == 30 ]] || fail "one notch of the wheel moved the rows by $shift pixels, not one row of 30"

# The tray menu's "[Tavrel]主窗口" (its first item): the main window in front, day3 open below it.
# The program's window that icewm docked in its system tray (somewhere under "SystemTray").
tray_icon() {
    local icon window parent_line
    for icon in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        window=$icon
        while :; do
            parent_line=$(xwininfo -tree -id "$window" 2>/dev/null | grep -m 1 'Parent window id:') || break
            if [[ $parent_line == *'"SystemTray"'* || $parent_line == *TrayEmbedder* ]]; then
                echo "$icon"
                return 0
            fi
            [[ $parent_line == *'(the root window)'* || $parent_line == *' 0x0 '* ]] && break
            window=$(awk '{print $4}' <<<"$parent_line")
        done
    done
    return 1
}
tray_docked() { tray_icon >/dev/null; }
wait_for 20 "tray icon docked" tray_docked
icon=$(tray_icon)
xdotool mousemove --window "$icon" 5 5 click 3
wait_for 10 "the tray menu" popup_shown
xdotool key --clearmodifiers Down Return
wait_for 10 "main window shown from the tray menu" window_state_is "$main_title" Normal
main=$(window_named "$main_title")
not_above() { ! above "$day3"; }
wait_for 10 "the reminder window no longer kept above" not_above
window_state_is "$reminder_title" Normal || fail "the reminder window was closed"
stacked_over() {
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ',')
    local at_main at_day3 i=0 id
    for id in $list; do
        ((id == $1)) && at_main=$i
        ((id == $2)) && at_day3=$i
        i=$((i + 1))
    done
    [[ -n ${at_main:-} && -n ${at_day3:-} ]] && ((at_main > at_day3))
}
wait_for 10 "the main window stacked above the reminder window" stacked_over "$main" "$day3"
"$screenshot_tool" "$out/e2e-reminder-main.png" || fail "no screenshot"

# Closed and opened again with "今天提示" (Command5): the kept height.
close_with_alt_f4 "$reminder_title" "reminder window closed"
wait_for 10 "main window maximised" window_wider_than "$main" 1000
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
geometry "$main"
W=$((WIDTH * 15))
# 今天提示 (Command5): at 960,3960 (975 x 375) in the query frame, which stands at W-2300,2000.
xdotool mousemove --window "$main" $(((W - 2300 + 960 + 487) / 15)) $(((2000 + 3960 + 187) / 15)) click 1
wait_for 30 "reminder window again" window_state_is "$reminder_title" Normal
day3=$(window_named "$reminder_title")
sleep 1
geometry "$day3"
((HEIGHT == dragged_height)) || fail "the reminder window opened $HEIGHT high, not the kept $dragged_height"
echo "PASS: lower edge dragged ($first_height -> $dragged_height), kept in Tavrel.ini and opened with; a wheel notch one row; the main window in front of day3"
