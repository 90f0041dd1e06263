#!/usr/bin/env bash
# The real program at the largest list, on a virtual desktop (Xvfb and icewm, as
# the end-to-end tests start them): 32,767 generated items (all date kinds and
# reminder settings, see bench/RecordGenerator.cpp), the program started at a
# fixed date (16 May 2025, 08:00, through faketime; the clock then runs on)
# from its own folder, "确定" pressed on the About window. Measured from that
# press: when note.csv is written, when the reminder window shows, the size of
# today's picture "5-16.bmp" in the private temporary folder, and the resident
# memory once the main window has handed over to the reminder window.
# Not part of scripts/test.
#
# With --even, the items have every date kind and setting equally often, so
# about twice as many are due that day.
#
#   bench/e2e_largest.sh [--even] [build folder]      (default: build-bench, Release)
set -euo pipefail
mix=""
if [[ ${1:-} == --even ]]; then
    mix=even
    shift
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/lib/deps.sh
source "$here/../scripts/lib/deps.sh"
tavrel_install_deps bench

build=${1:-$TAVREL_ROOT/build-bench}
cmake -S "$TAVREL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --target Tavrel tavrel-bench-files tavrel-screenshot -j"$(tavrel_jobs)" >/dev/null

# shellcheck source=../tests/e2e/desktop.sh
source "$TAVREL_ROOT/tests/e2e/desktop.sh"
read_arguments "$build/app/Tavrel" "$build/tools/tavrel-screenshot" "$build"
require_tools Xvfb icewm xdotool xwininfo faketime
make_work_folder tavrel-largest e2e-largest-failure.png
folder="$work/program"
mkdir -p "$folder" "$work/tmp"
cp "$program" "$folder/Tavrel"
"$build/bench/tavrel-bench-files" "$folder" 32767 ${mix:+"$mix"}
rm -f "$folder/reminders.rem"

start_desktop tray
export TMPDIR="$work/tmp" DONT_FAKE_MONOTONIC=1 TAVREL_TIMING=1 # timers keep the real monotonic clock
start_program faketime -f '@2025-05-16 08:00:00' "$folder/Tavrel"

about_title="《Tavrel》使用"
reminder_title="今日提示 Alarm "
wait_for 60 "About window \"$about_title\"" has_window "$about_title"
now() { date +%s.%N; }
press_enter_in "$about_title"
pressed=$(now)
note_written() { [[ -s $folder/note.csv ]]; }
until note_written; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before writing note.csv"
    (($(date +%s) - ${pressed%.*} < 60)) || fail "no note.csv 60 s after the About window's button"
    has_window "$about_title" && press_enter_in "$about_title" # the key came before the focus
    sleep 0.02
done
note_at=$(now)
# Shown: mapped and viewable on the screen (one xdotool call a round, so the
# polling itself costs little).
viewable() { [[ -n $(xdotool search --onlyvisible --name "$reminder_title" 2>/dev/null | head -n 1) ]]; }
until viewable; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the reminder window"
    (($(date +%s) - ${pressed%.*} < 90)) || fail "no reminder window 90 s after the About window's button"
    sleep 0.01
done
reminder_at=$(now)
sleep 2 # the hand-over settles: the main window hides, the picture is on screen
picture=$(find "$work/tmp" -name '5-16.bmp' -print -quit)
[[ -n $picture ]] || fail "no today's picture 5-16.bmp in $work/tmp"
picture_bytes=$(stat -c %s "$picture")
# The program runs under faketime's shell wrapper or in its place: the Tavrel process itself.
tavrel_pid=$(pgrep -n -f "^$folder/Tavrel" || echo "$program_pid")
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$tavrel_pid/status")
due=$(($(iconv -f GBK -t UTF-8 "$folder/note.csv" | grep -c .) - 2))
"$screenshot_tool" "$build/e2e-largest.png" || true

awk -v p="$pressed" -v n="$note_at" -v r="$reminder_at" -v b="$picture_bytes" -v m="$rss_kb" -v d="$due" 'BEGIN {
    printf "items 32767, due on 2025-05-16: about %d (lines of note.csv)\n", d
    printf "note.csv written after \"确定\":      %6.2f s\n", n - p
    printf "reminder window shown after \"确定\": %6.2f s (%.2f s after note.csv; designed 1.50 s)\n", r - p, r - n
    printf "today'"'"'s picture 5-16.bmp:           %6.1f MB (%d bytes)\n", b / 1e6, b
    printf "resident memory after the hand-over: %6.1f MB\n", m / 1024
}'
# The program's own clock: from the load's end to the reminder window's picture first painted.
awk '$1 == "tavrel-timing:" && $2 == "startup-load" && !load { load = $4 }
     $1 == "tavrel-timing:" && $2 == "reminder-picture-painted" && !painted { painted = $4 }
     END { if (load && painted) printf "reminder window painted after the load (program'"'"'s clock): %.2f s (designed 1.50 s)\n", (painted - load) / 1000 }' \
    "$work/program.log"
grep "^tavrel-timing:" "$work/program.log" || true
