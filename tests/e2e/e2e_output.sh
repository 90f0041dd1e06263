#!/usr/bin/env bash
# The output commands through the real desktop, on a virtual X desktop with a
# tray: "表格打印" writes ~temp.csv and the desktop opens it with the program
# registered for text/csv (a stand-in that records what it was asked to open,
# registered with xdg-mime in the test's own XDG folders); "复制Tavrel" from the
# grid's popup menu puts the work item on the X clipboard, where another
# program (xclip) reads it.
#
#   e2e_output.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the virtual desktop's programs are not installed.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
# gio opens documents by their file name's type (xdg-open without a known
# desktop asks `file`, which calls every text file text/plain).
require_tools Xvfb icewm xdotool xwininfo xprop xclip xdg-mime gio iconv
make_work_folder tavrel-e2e-output e2e-output-failure.png
data="$work/data"
mkdir -p "$data" "$work/runtime" "$work/xdg/data/applications" "$work/xdg/config"
chmod 700 "$work/runtime"

# Twips to screen pixels, rounded as the program rounds them (15 twips a pixel).
px() { echo $((($1 + 7) / 15)); }

# --- the data folder: a record due every day (GBK, CR LF)
summary="端到端导出测试工作"
printf '"每天","00:00","%s","指定那天"\r\n' "$summary" | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

# --- the stand-in spreadsheet program, the desktop's choice for text/csv in our own XDG folders
export XDG_DATA_HOME="$work/xdg/data" XDG_CONFIG_HOME="$work/xdg/config"
opened="$work/opened.txt"
cat >"$work/standin.sh" <<STANDIN
#!/bin/sh
# Records every file it is asked to open, one a line.
for file in "\$@"; do printf '%s\n' "\$file" >>"$opened"; done
STANDIN
chmod +x "$work/standin.sh"
cat >"$XDG_DATA_HOME/applications/tavrel-e2e-standin.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tavrel end-to-end stand-in
Exec=$work/standin.sh %f
MimeType=text/csv;
NoDisplay=true
DESKTOP
xdg-mime default tavrel-e2e-standin.desktop text/csv
[[ $(xdg-mime query default text/csv) == tavrel-e2e-standin.desktop ]] || fail "the stand-in is not the default for text/csv"

# --- a desktop of our own, whatever the caller's session offers
export XDG_RUNTIME_DIR="$work/runtime"
start_desktop tray

# --- the program; xdg-open hands documents to gio on this desktop
start_program env XDG_CURRENT_DESKTOP=GNOME "$program" --data-dir "$data"

# Past the About and reminder windows to the main window, maximised.
open_main_window "$data"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
W=$((WIDTH * 15))
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true

# 表格打印 (Command2): in the query frame Frame3 at (W - 2300, 2000), the button at
# (960, 2640) inside it, 975 by 375 twips.
x=$(($(px $((W - 2300))) + $(px 960) + $(px 975) / 2))
y=$(($(px 2000) + $(px 2640) + $(px 375) / 2))
xdotool mousemove --window "$main" "$x" "$y" click 1
table_opened() { [[ -s $opened ]] && grep -qxF "$data/~temp.csv" "$opened"; }
wait_for 15 "the stand-in asked to open $data/~temp.csv" table_opened
iconv -f GBK -t UTF-8 "$data/~temp.csv" | grep -qF "每天,00:00,$summary,指定那天," ||
    fail "~temp.csv does not list the record"
(($(grep -c . "$opened") == 1)) || fail "the table was opened more than once: $(cat "$opened")"

# 复制Tavrel: select record row 1 of the grid (MSFlexGrid1 at (100, 200) in Frame2 at
# (100, 2000); the header row 400 twips, the record rows 450), open the popup
# menu there, and take its first item that is offered (marking is not, until a
# query for all records), "复制Tavrel".
x=$(($(px 100) + $(px 100) + $(px 600)))
y=$(($(px 2000) + $(px 200) + 2 + $(px 400) + $(px 225)))
xdotool mousemove --window "$main" "$x" "$y" click 1
sleep 0.5
xdotool mousemove --window "$main" "$x" "$y" click 3
sleep 0.5
xdotool key --clearmodifiers Down Return
clipboard_holds_summary() {
    [[ $(timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) == "$summary" ]]
}
wait_for 10 "\"$summary\" on the X clipboard" clipboard_holds_summary

kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
"$screenshot_tool" "$out/e2e-output.png" || fail "no screenshot"
echo "PASS: the table export opened through the desktop, the work item read back from the X clipboard"
