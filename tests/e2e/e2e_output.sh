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

if (($# != 3)); then
    echo "usage: $0 <Tavrel executable> <screenshot tool> <output folder>" >&2
    exit 2
fi
program=$(realpath "$1")
screenshot_tool=$(realpath "$2")
out=$(realpath "$3")

# gio opens documents by their file name's type (xdg-open without a known
# desktop asks `file`, which calls every text file text/plain).
for tool in Xvfb icewm xdotool xwininfo xprop xclip xdg-mime gio iconv; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/test installs it); the end-to-end test needs a virtual desktop."
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-e2e-output.XXXXXX")
data="$work/data"
mkdir -p "$data" "$work/home/.icewm" "$work/runtime" "$work/xdg/data/applications" "$work/xdg/config"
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
        "$screenshot_tool" "$out/e2e-output-failure.png" 2>/dev/null &&
            echo "screen at failure: $out/e2e-output-failure.png" >&2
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
press_enter_in() {
    local id
    id=$(window_named "$1")
    [[ -n $id ]] || return 0
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return
}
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
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8
cat >"$HOME/.icewm/preferences" <<'PREFS'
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
icewm_up() { xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"'; }
wait_for 20 "icewm system tray" icewm_up

# --- the program; xdg-open hands documents to gio on this desktop
(cd "$work" && exec env XDG_CURRENT_DESKTOP=GNOME "$program" --data-dir "$data") >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

about_title="《Tavrel》使用"
main_title="工作提示助手 V2"
reminder_title="今日提示 Alarm "

wait_for 30 "About window \"$about_title\"" has_window "$about_title"
for _ in 1 2 3; do
    has_window "$about_title" || break
    press_enter_in "$about_title"
    deadline=$((SECONDS + 5))
    while has_window "$about_title" && ((SECONDS < deadline)); do sleep 0.2; done
done
has_no_window "$about_title" || fail "the About window did not close on Enter"

# The start-up load hands over to the reminder window, which stays on top: close it.
wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"
sleep 1
reminder=$(window_named "$reminder_title")
xdotool windowactivate --sync "$reminder" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
reminder_closed() { [[ -z $(window_named "$reminder_title") || $(window_state "$reminder") != Normal ]]; }
wait_for 10 "reminder window closed" reminder_closed

# Starting again brings up the running copy's main window, maximised.
timeout 20 "$program" --data-dir "$data" >"$work/second.log" 2>&1 || fail "the second start failed: $(cat "$work/second.log")"
main_shown() {
    local id
    id=$(window_named "$main_title")
    [[ -n $id && $(window_state "$id") == Normal ]]
}
wait_for 10 "main window shown" main_shown
main=$(window_named "$main_title")
main_maximised() {
    local WIDTH=0
    eval "$(xdotool getwindowgeometry --shell "$main")"
    ((WIDTH > 1000))
}
wait_for 10 "main window maximised" main_maximised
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
