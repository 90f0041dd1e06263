#!/usr/bin/env bash
# Changing an item through the windows on a virtual X desktop with a tray: a
# "全部" query lists the one item, a double-click on its row opens "修改Tavrel",
# its time is typed anew and saved, the data file holds the new time, and the
# alarm box comes up at the new minute.
#
#   e2e_edit.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
# Waits for the real clock: up to three minutes.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo xprop iconv
make_work_folder tavrel-e2e-edit e2e-edit-failure.png
data="$work/data"
mkdir -p "$data" "$work/runtime"
chmod 700 "$work/runtime"

# Twips to screen pixels, rounded as the program rounds them (15 twips a pixel).
px() { echo $((($1 + 7) / 15)); }

# --- an item due every day, an hour from now (GBK, CR LF)
summary="端到端修改测试工作"
line() { printf '"每天","%s","%s","指定那天"\r\n' "$1" "$summary"; }
line "$(date -d '+60 minutes' +%H:%M)" | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

export XDG_RUNTIME_DIR="$work/runtime"
start_desktop tray
start_program "$program" --data-dir "$data"

alarm_title="特别提醒：现在是 "
open_main_window "$data"
sleep 1 # laid out
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
eval "$(xdotool getwindowgeometry --shell "$main")"
W=$((WIDTH * 15))

# 查询 (Command1): at 960,1800 (975 x 375) in the query frame at W-2300,2000; "全部" is the default.
xdotool mousemove --window "$main" $(((W - 2300 + 960 + 487) / 15)) $(((2000 + 1800 + 187) / 15)) click 1
sleep 1

# Record row 1 of the grid (MSFlexGrid1 at (100, 200) in Frame2 at (100, 2000);
# the header row 400 twips, the record rows 450): a double-click opens the dialog.
x=$(($(px 100) + $(px 100) + $(px 600)))
y=$(($(px 2000) + $(px 200) + 2 + $(px 400) + $(px 225)))
xdotool mousemove --window "$main" "$x" "$y" click --repeat 2 --delay 80 1
edit_title="^修改Tavrel$"
wait_for 10 "dialog \"修改Tavrel\"" has_window "$edit_title"
dialog=$(window_named "$edit_title")
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
sleep 0.5

# Two minutes from now, so the minute has not begun when the change is saved.
new_time=$(date -d '+2 minutes' +%H:%M)
# The date kind has the focus; the date box of an item due every day is not
# offered, so Tab goes to the time box. Three more Tabs reach 保存.
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 60 "$new_time"
xdotool key --clearmodifiers Tab Tab Tab space
changed() { [[ $(iconv -f GBK -t UTF-8 "$data/Tavrel.db" 2>/dev/null) == "$(line "$new_time")" ]]; }
wait_for 10 "Tavrel.db holding the new time $new_time" changed
wait_for 5 "the dialog closed" has_no_window "$edit_title"
has_no_window "$alarm_title" || fail "an alarm came before the new minute"

# The alarm box at the new minute, titled with the time it rings at.
wait_for 200 "the alarm box at $new_time" has_window "$alarm_title$new_time"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
"$screenshot_tool" "$out/e2e-edit.png" || fail "no screenshot"
echo "PASS: an item's time changed through the edit dialog; the alarm rang at $new_time"
