#!/usr/bin/env bash
# The largest alarm box, answered with the mouse: 4,000 items due in the same
# minute on a virtual X desktop with a tray. The box, title bar and buttons
# included, lies inside the screen; its "5分钟后再提醒", found on the AT-SPI
# accessibility bus, is clicked with the pointer, which closes the box and
# keeps the 4,000 items in the snooze list.
#
#   e2e_alarm_box.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the desktop's programs or the AT-SPI pieces are not installed.
# Waits for the real clock: up to two and a half minutes.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo iconv dbus-daemon
finder="$(dirname "${BASH_SOURCE[0]}")/a11y_button.py"
require_accessibility
make_work_folder tavrel-e2e-alarm-box e2e-alarm-box-failure.png
data="$work/data"
mkdir -p "$data"

# --- 4,000 items due every day at the same minute, one or two minutes from now (GBK, CR LF)
items=4000
if (($(date +%-S) < 40)); then due=$(date -d '+1 minute' +%H:%M); else due=$(date -d '+2 minutes' +%H:%M); fi
for ((i = 1; i <= items; i++)); do
    printf '"每天","%s","第%d件同时到时的工作","指定那天"\r\n' "$due" "$i"
done | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

start_desktop tray
eval "$(xdotool getdisplaygeometry --shell)"
screen_width=$WIDTH
screen_height=$HEIGHT

start_accessibility_bus

start_program "$program" --data-dir "$data"
about_title="《Tavrel》使用"
wait_for 30 "About window \"$about_title\"" has_window "$about_title"
dismiss_with_enter "$about_title" "the About window did not close on Enter"

alarm_title="特别提醒：现在是 $due"
wait_for 170 "the alarm box at $due" has_window "$alarm_title"
box=$(window_named "$alarm_title")
wait_for 10 "the alarm box mapped" window_state_is "$alarm_title" Normal
sleep 1 # placed by the window manager

# The whole frame, title bar included, inside the screen: the client's place
# less the frame's extents as the window manager gives them.
client=$(xwininfo -id "$box" 2>/dev/null || true)
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$client")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$client")
w=$(sed -n 's/^ *Width: *//p' <<<"$client")
h=$(sed -n 's/^ *Height: *//p' <<<"$client")
[[ -n $x && -n $y && -n $w && -n $h ]] || fail "no geometry for the alarm box"
frame_known() { [[ -n $(xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p') ]]; }
wait_for 10 "the alarm box's frame extents" frame_known
IFS=', ' read -r left right top bottom < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
((fx >= 0 && fy >= 0 && fx + fw <= screen_width && fy + fh <= screen_height)) ||
    fail "the alarm box (${fw}x${fh} at $fx,$fy, frame included) is not inside the ${screen_width}x${screen_height} screen"
"$screenshot_tool" "$out/e2e-alarm-box.png" || fail "no screenshot"

# The button as a screen reader finds it, clicked with the pointer.
button="5分钟后再提醒"
rect_file="$work/button.txt"
button_found() { timeout 20 /usr/bin/python3 "$finder" "$program_pid" "$button" >"$rect_file" 2>>"$work/finder.log"; }
wait_for 40 "\"$button\" on the accessibility bus" button_found
read -r bx by bw bh <"$rect_file"
((bx >= 0 && by >= 0 && bx + bw <= screen_width && by + bh <= screen_height)) ||
    fail "\"$button\" (${bw}x${bh} at $bx,$by) is off the screen"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
wait_for 10 "the alarm box closed by the mouse" has_no_window "$alarm_title"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"

# Every item put off, kept in the data folder.
snoozed() { [[ -s $data/Tavrel.snooze ]] && (($(grep -o '同时到时的工作' "$data/Tavrel.snooze" | wc -l) == items)); }
wait_for 10 "the $items items in Tavrel.snooze" snoozed
echo "PASS: a $items-item alarm box inside the ${screen_width}x${screen_height} screen, answered with the mouse on \"$button\""
