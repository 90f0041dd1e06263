#!/usr/bin/env bash
# Times `Tavrel --import-ics` of 10,000 events of mixed kinds (see
# bench/CalendarGenerator.cpp) from process start to exit, into an empty data
# folder each run (the data file is removed before every run), with hyperfine.
# Builds Tavrel in Release in build-bench/ (as scripts/bench does).
#
#   bench/import_ics.sh [COUNT] [hyperfine options...]
set -euo pipefail
# shellcheck source=../scripts/lib/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/deps.sh"
tavrel_install_deps bench

count=${1:-10000}
shift || true
build="$TAVREL_ROOT/build-bench"
cmake -S "$TAVREL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --target Tavrel tavrel-bench-calendar -j"$(tavrel_jobs)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
"$build/bench/tavrel-bench-calendar" "$work/events.ics" "$count"

tavrel="env -u DISPLAY -u WAYLAND_DISPLAY TZ=Asia/Shanghai $build/app/Tavrel --data-dir $work/data --import-ics $work/events.ics"
echo "Events: $count; the import's counts:"
$tavrel >/dev/null || true
rm -f "$work/data/Tavrel.db"

options=("$@")
((${#options[@]} > 0)) || options=(--warmup 2 --min-runs 10)
# Exit status 3: some events are refused on purpose.
hyperfine -N -i "${options[@]}" --prepare "rm -f $work/data/Tavrel.db" -n "Tavrel --import-ics" "$tavrel"
