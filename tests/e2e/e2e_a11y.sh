#!/usr/bin/env bash
# Reads the program's accessible names the way a screen reader does: through
# the AT-SPI accessibility bus of a private session bus. Each entry box, combo
# box and date picker is named after its caption, no name holds a literal
# "\r\n", the reminder window's picture describes today's items as text, its
# icons and the record grid are named, and the grid's titles read as words.
#
#   e2e_a11y.sh <Tavrel executable> <screenshot tool> <output folder>
#
# Exits 77 (skipped) when the desktop's programs or the AT-SPI pieces are not installed.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
read_arguments "$@"
require_tools Xvfb icewm xdotool xwininfo iconv dbus-daemon
reader="$(dirname "${BASH_SOURCE[0]}")/a11y_names.py"
require_accessibility
make_work_folder tavrel-e2e-a11y e2e-a11y-failure.png
data="$work/data"
mkdir -p "$data" "$work/runtime"
chmod 700 "$work/runtime"

summary="读屏测试每日提示"
printf '"每天","00:00","%s","指定那天"\r\n' "$summary" | iconv -f UTF-8 -t GBK >"$data/Tavrel.db"

export XDG_RUNTIME_DIR="$work/runtime"
start_desktop tray

start_accessibility_bus

start_program "$program" --data-dir "$data"
about_title="《Tavrel》使用"
reminder_title="今日提示 Alarm "
wait_for 30 "About window \"$about_title\"" has_window "$about_title"
dismiss_with_enter "$about_title" "the About window did not close on Enter"
wait_for 30 "reminder window \"$reminder_title\"" has_window "$reminder_title"

# The tree as the bus gives it, read again until what is looked for is there.
names="$work/a11y-names.log"
read_tree() { timeout 20 /usr/bin/python3 "$reader" "$program_pid" >"$names" 2>"$work/reader.log" && grep -qP "$1" "$names"; }
# The reminder picture describes today's items.
wait_for 30 "the reminder picture described on the accessibility bus" read_tree "\t[^\t]*${summary}"
cp "$names" "$work/a11y-reminder-names.log"
# Its two icons say what they open.
for icon in 表格 图表; do
    grep -qP "^[^\t]*\t${icon}：" "$names" || fail "the reminder window's $icon icon has no accessible name (see $names)"
done

# Another start shows the main window; its boxes are named after their captions.
main_title="工作提示助手 V"
timeout 20 "$program" --data-dir "$data" >"$work/second.log" 2>&1 || fail "the second start failed"
wait_for 10 "main window shown by another start" window_state_is "$main_title" Normal
wait_for 30 "the main window's boxes on the accessibility bus" read_tree "^[^\t]*\t查询条件\t"
for caption in 日期 时间 工作提要 提示设定 以此日期计算 查询条件; do
    grep -qP "^[^\t]*\t${caption}\t" "$names" || fail "no accessible object is named \"$caption\" (see $names)"
done
# The record grid is named, and its spaced-out title "T a v r e l" is read as words.
grep -qP "^table\t已存Tavrel记录\t" "$names" || fail "the record grid has no accessible name (see $names)"
grep -qP "^table cell\t工作提要\t" "$names" || fail "the grid's summary title is not read as 工作提要 (see $names)"
if cut -f 2 "$names" | grep -qF 'T a v r e l'; then
    fail "a name is read letter by letter: T a v r e l (see $names)"
fi
cat "$work/a11y-reminder-names.log" >>"$names"
if cut -f 2 "$names" | grep -qF '\r\n'; then
    fail "an accessible name holds a literal \\r\\n: $(cut -f 2 "$names" | grep -F '\r\n' | head -n 1)"
fi
cp "$names" "$out/e2e-a11y-names.txt"
echo "PASS: boxes named after their captions on the accessibility bus, today's items described; names in $out/e2e-a11y-names.txt"
