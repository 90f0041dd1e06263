#!/usr/bin/env bash
# Starts the built program as a user would, on a virtual X desktop with a tray:
# the About window comes up, Enter closes it, the tray icon docks, a second copy
# ends at once, the start-up load writes note.csv five seconds later (its date
# with a Chinese weekday, though the desktop runs under the C locale); a
# screenshot is kept in the build folder. Then the main window is brought up,
# a "全部" query lists the records, and the record of today's date is marked
# done through the grid's popup menu: the data file holds the mark.
#
#   e2e_startup.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo iconv
make_work_folder tavrel-e2e e2e-failure.png
folder="$work/program" # a fresh program folder: executable, data file, note.csv
mkdir -p "$folder"

# True when a window of the program sits inside the window manager's system tray
# (the XEmbed tray: icewm reparents a docked icon under "SystemTray").
tray_icon_docked() {
    local window parent_line
    for window in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        while :; do
            parent_line=$(xwininfo -tree -id "$window" 2>/dev/null | grep -m 1 'Parent window id:') || break
            [[ $parent_line == *'"SystemTray"'* || $parent_line == *TrayEmbedder* ]] && return 0
            [[ $parent_line == *'(the root window)'* || $parent_line == *' 0x0 '* ]] && break
            window=$(awk '{print $4}' <<<"$parent_line")
        done
    done
    return 1
}

# note.csv is complete once it lists the record due every day.
note_lists_record() {
    [[ -s $folder/note.csv ]] && iconv -f GBK -t UTF-8 "$folder/note.csv" 2>/dev/null | grep -qF "$summary"
}

# --- the program folder: the executable and a data file with a record due every day (GBK, CR LF)
cp "$program" "$folder/Tavrel"
summary="端到端测试每日提示"
# The second record, of today's date, comes last: the "全部" query selects the last row.
marked_summary="端到端测试标记完成"
# Today's date taken once: the file written now and the line checked later agree even across midnight.
today=$(date +%m-%d)
today_line() { printf '"%s","00:00","%s","%s"\r\n' "$today" "$marked_summary" "$1"; }
{
    printf '"每天","00:00","%s","指定那天"\r\n' "$summary"
    today_line "指定那天"
} | iconv -f UTF-8 -t GBK >"$folder/Tavrel.db"

# --- a desktop of our own, with a tray
start_desktop tray

# --- the program
start_program "$folder/Tavrel"

about_title="《Tavrel》使用"
wait_for 30 "About window \"$about_title\"" has_window "$about_title"
dismiss_with_enter "$about_title" "the About window did not close on Enter"

wait_for 20 "tray icon docked in icewm's system tray" tray_icon_docked

# A second start from the same folder ends at once, before any window shows.
second_status=0
timeout 20 "$folder/Tavrel" >"$work/second.log" 2>&1 || second_status=$?
((second_status != 124)) || fail "a second copy kept running"
has_no_window "$about_title" || fail "a second copy showed the About window"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended when a second one started"
wait_for 30 "note.csv listing the record due every day" note_lists_record
# The desktop runs under the C locale: the date still carries its Chinese weekday.
weekdays=(星期一 星期二 星期三 星期四 星期五 星期六 星期日)
note_date="今天:$(date +%Y-%-m-%-d)${weekdays[$(($(date +%u) - 1))]}"
iconv -f GBK -t UTF-8 "$folder/note.csv" | head -n 1 | grep -qF "$note_date" ||
    fail "note.csv does not begin with \"$note_date\" under LC_ALL=${LC_ALL:-}"

# The reminder window comes up on top about 1.5 s after the load.
reminder_title="今日提示 Alarm "
wait_for 20 "reminder window \"$reminder_title\"" has_window "$reminder_title"
reminder=$(window_named "$reminder_title")
xprop -id "$reminder" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the reminder window is not kept on top"
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after the start-up load"
"$screenshot_tool" "$out/e2e-startup.png" || fail "no screenshot"

# --- marking the record of today's date done through the record menu
# Another start brings the running copy's main window up, maximised.
main_title="工作提示助手 V"
timeout 20 "$folder/Tavrel" >"$work/third.log" 2>&1 || true
wait_for 10 "main window shown by another start" window_state_is "$main_title" Normal
main=$(window_named "$main_title")
wait_for 10 "main window maximised" window_wider_than "$main" 1000
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
# The client area in pixels; the controls' places follow from it in twips (15 a pixel).
eval "$(xdotool getwindowgeometry --shell "$main")"
W=$((WIDTH * 15)) H=$((HEIGHT * 15))
# 查询 (Command1): at 960,1800 (975 x 375) in the query frame, which stands at W-2300,2000.
xdotool mousemove --window "$main" $(((W - 2300 + 960 + 487) / 15)) $(((2000 + 1800 + 187) / 15)) click 1
# The right button anywhere on the grid opens its menu `cj` and keeps the selection;
# 标记 is its first item.
xdotool mousemove --window "$main" $(((200 + (W - 2600) / 2) / 15)) $(((2200 + (H - 2500) / 2) / 15)) click 3
wait_for 10 "the grid's popup menu" popup_shown
xdotool key --clearmodifiers Down Return
confirm_title="^标记工作完成$"
wait_for 10 "box \"标记工作完成\" asking to mark" has_window "$confirm_title"
press_enter_in "$confirm_title" # Yes is the default button
marked() { iconv -f GBK -t UTF-8 "$folder/Tavrel.db" 2>/dev/null | grep -qF "$(today_line "工作完成" | tr -d '\r')"; }
wait_for 10 "Tavrel.db holding the mark \"工作完成\"" marked
expected=$(printf '"每天","00:00","%s","指定那天"\r\n' "$summary"; today_line "工作完成")
[[ $(iconv -f GBK -t UTF-8 "$folder/Tavrel.db") == "$expected" ]] || fail "Tavrel.db does not hold exactly the marked records"
[[ ! -e $folder/~temp.tmp ]] || fail "a temporary file was left in the program folder"
echo "PASS: About window, tray icon, start-up load, reminder window, marking done through the menu; screenshot $out/e2e-startup.png"
