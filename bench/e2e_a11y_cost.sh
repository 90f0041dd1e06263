#!/usr/bin/env bash
# What a screen reader's accessibility bus costs the real program at the
# largest list. The program is started on a virtual desktop (Xvfb and icewm) at
# 16 May 2025, 08:01 (faketime; the clock then runs on) with 32,767 generated
# items (bench/RecordGenerator.cpp; the last one made an item of a date already passed, so
# that it can be marked), once without the bus and once with it: a session bus
# of its own, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and a client listening as a
# screen reader does (bench/a11y_listener.py, which asks the program about the
# source of every event). In each run the script goes past the About and
# reminder windows to the main window and then runs, through the mouse and the
# keyboard: a "全部" query, 标记工作完成 on the last row and the filter 工作完成.
#
# For the start-up load and each command it prints the program's own time
# (TAVREL_TIMING=1: "tavrel-timing:" lines on its stderr) and how long a second
# start then waits for the program to answer, which it does once its event loop
# is free again (the bus's questions answered). Medians of the runs, each way.
# Not part of scripts/test.
#
#   bench/e2e_a11y_cost.sh [build folder] [runs each way]   (defaults: build-bench, 3)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/lib/deps.sh
source "$here/../scripts/lib/deps.sh"
tavrel_install_deps bench

build=${1:-$TAVREL_ROOT/build-bench}
runs=${2:-3}
cmake -S "$TAVREL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --target Tavrel tavrel-bench-files tavrel-screenshot -j"$(tavrel_jobs)" >/dev/null

# shellcheck source=../tests/e2e/desktop.sh
source "$TAVREL_ROOT/tests/e2e/desktop.sh"
read_arguments "$build/app/Tavrel" "$build/tools/tavrel-screenshot" "$build"
require_tools Xvfb icewm xdotool xwininfo xprop faketime dbus-daemon iconv
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
    echo "SKIP: python3-pyatspi and at-spi2-core are not installed (scripts/test installs them)."
    exit 77
fi
make_work_folder tavrel-a11y-cost e2e-a11y-cost-failure.png
mkdir -p "$work/list" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# The list, its last item one of 10 May (GBK, CR LF), which 标记 accepts.
"$build/bench/tavrel-bench-files" "$work/list" 32767 >/dev/null
/usr/bin/python3 - "$work/list/Tavrel.db" <<'EOF'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().split(b"\r\n")
while lines and not lines[-1]:
    lines.pop()
lines[-1] = '"05-10","23:55","读屏测试要标记的工作","指定那天"'.encode("gbk")
open(path, "wb").write(b"\r\n".join(lines) + b"\r\n")
EOF

start_desktop tray
px() { echo $((($1 + 7) / 15)); }
now_ms() { date +%s%3N; }

# timing_of <step> <occurrence> [field]: the program's milliseconds for that step
# (field 3), or the monotonic clock when it ended (field 4), once written.
timing_of() {
    awk -v s="$1" -v n="$2" -v f="${3:-3}" '$1 == "tavrel-timing:" && $2 == s && ++seen == n { print $f; exit }' \
        "$work/program.log"
}
has_timing() { [[ -n $(timing_of "$1" "$2") ]]; }
# A second start asks the running program to show its main window and waits for its answer.
answer_ms() {
    local start
    start=$(now_ms)
    timeout 120 "$program" --data-dir "$data" >/dev/null 2>&1 || fail "the program did not answer a second start"
    echo $(($(now_ms) - start))
}
right_click_grid() {
    # Record row 1 of MSFlexGrid1 (at (100, 200) in Frame2 at (100, 2000)): the
    # menu is for the selected row, which a right click leaves as it is.
    xdotool mousemove --window "$main" $(($(px 200) + $(px 600))) $(($(px 2200) + 2 + $(px 400) + $(px 225))) click 3
    # The program runs under faketime: its own pid, not faketime's.
    wait_for 10 "the grid's menu" popup_shown "$tavrel_pid"
}

# run_once off|on <number>: one start of the program; appends "<way> <step> <ms> <answer ms>" lines to results.
run_once() {
    local way=$1 number=$2 events_before="0 0"
    data="$work/$way-$number"
    mkdir -p "$data"
    cp "$work/list/Tavrel.db" "$data/"
    local -a environment=(TAVREL_TIMING=1 DONT_FAKE_MONOTONIC=1)
    if [[ $way == on ]]; then
        DBUS_SESSION_BUS_ADDRESS=$bus_address
        export DBUS_SESSION_BUS_ADDRESS
        events_before=$(head -n 1 "$work/events")
        environment+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0)
    else
        unset DBUS_SESSION_BUS_ADDRESS
    fi
    export "${environment[@]}"
    start_program faketime -f '@2025-05-16 08:01:00' "$program" --data-dir "$data"
    open_main_window "$data"
    tavrel_pid=$(pgrep -n -f "^$program --data-dir $data\$") || fail "no Tavrel process"
    wait_for 60 "the start-up load's timing" has_timing startup-load 1
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local W=$((WIDTH * 15))
    echo "$way startup-load $(timing_of startup-load 1) $(answer_ms)" >>"$work/results"
    # The hand-over: its own time, and how long after the load's end the reminder window opened (1.5 s designed).
    echo "$way hand-over $(timing_of hand-over 1) -" >>"$work/results"
    echo "$way load-to-window $(($(timing_of hand-over 1 4) - $(timing_of startup-load 1 4))) -" >>"$work/results"

    # 查询 (Command1) at (960, 1800), 975 by 375 twips, in the query frame at (W - 2300, 2000); "全部" is chosen.
    xdotool mousemove --window "$main" $(((W - 2300 + 960 + 487) / 15)) $(((2000 + 1800 + 187) / 15)) click 1
    wait_for 120 "the query's timing" has_timing query 1
    echo "$way query $(timing_of query 1) $(answer_ms)" >>"$work/results"

    # 标记工作完成, the menu's first item, on the last row (the query selected it); "是" is the box's default.
    right_click_grid
    xdotool key --clearmodifiers Down Return
    wait_for 20 "the box asking to mark" has_window "^标记工作完成$"
    dismiss_with_enter "^标记工作完成$" "the box asking to mark did not close on Enter"
    wait_for 120 "the mark's timing" has_timing mark 1
    echo "$way mark $(timing_of mark 1) $(answer_ms)" >>"$work/results"

    # 过滤记录 > 显示标记完成记录: the fifth item from the menu's end, then the second of its submenu.
    right_click_grid
    xdotool key --clearmodifiers Up Up Up Up Up Right Down Return
    wait_for 120 "the filter's timing" has_timing filter 1
    echo "$way filter $(timing_of filter 1) $(answer_ms)" >>"$work/results"
    "$screenshot_tool" "$out/e2e-a11y-cost-$way.png" || true

    if [[ $way == on ]]; then
        sleep 1.5 # the listener's count written
        local after
        after=$(head -n 1 "$work/events")
        echo "$way events $((${after% *} - ${events_before% *})) $((${after#* } - ${events_before#* }))" >>"$work/results"
        cp "$work/events" "$work/events-$number.log"
    fi
    cp "$work/program.log" "$work/program-$way-$number.log"
    # The program itself (under faketime) and faketime, by the pids started here.
    for pid in $tavrel_pid "$program_pid"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in $tavrel_pid "$program_pid"; do
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    program_pid=""
    unset "${environment[@]%%=*}"
}

# One session bus for the runs with the accessibility bus (started from it on
# demand), and the listener on it for all of them: a bus started again would
# leave the desktop naming the accessibility bus of the one before.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
bus_known() { [[ -s $work/bus ]]; }
wait_for 10 "session bus" bus_known
bus_address=$(head -n 1 "$work/bus")
DBUS_SESSION_BUS_ADDRESS=$bus_address /usr/bin/python3 "$here/a11y_listener.py" "$work/events" 2>"$work/listener.log" &
pids+=($!)
listening() { [[ -s $work/events ]]; }
wait_for 20 "the screen reader's listener" listening

for ((i = 1; i <= runs; i++)); do
    run_once off "$i"
    run_once on "$i"
done

awk '
function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
$2 == "events" { events[++nevents] = $3; questions[nevents] = $4; next }
{ key = $1 " " $2; c = ++count[key]; own[key, c] = $3; answer[key, c] = $4 }
END {
    printf "32,767 items; medians of %d runs each way (milliseconds)\n", count["off startup-load"]
    printf "%-14s %10s %10s %10s   %12s %12s %10s\n", "step", "own, off", "own, on", "longer by", "answer, off", "answer, on", "longer by"
    split("startup-load hand-over load-to-window query mark filter", steps, " ")
    for (s = 1; s <= 6; s++) {
        for (w = 0; w < 2; w++) {
            way = w ? "on" : "off"; key = way " " steps[s]; n = count[key]
            for (i = 1; i <= n; i++) { o[i] = own[key, i]; a[i] = answer[key, i] }
            mo[way] = median(o, n); ma[way] = median(a, n)
        }
        if (answer[key, 1] == "-")
            printf "%-14s %10.1f %10.1f %10.1f   %12s %12s %10s\n", steps[s], mo["off"], mo["on"], mo["on"] - mo["off"], "-", "-", "-"
        else
            printf "%-14s %10.1f %10.1f %10.1f   %12.0f %12.0f %10.0f\n", steps[s], mo["off"], mo["on"], mo["on"] - mo["off"], ma["off"], ma["on"], ma["on"] - ma["off"]
    }
    if (nevents) printf "events the listener saw in a run: %d (median), questions it asked: %d\n", median(events, nevents), median(questions, nevents)
}' "$work/results"
echo "(own: the step's handler in the program; load-to-window: from the load's end to the reminder window's"
echo " opening; answer: a second start answered after the command, the event loop free again)"
mkdir -p "$out/e2e-a11y-cost-logs"
cp "$work"/program-*.log "$work"/events-*.log "$work/results" "$out/e2e-a11y-cost-logs/"
