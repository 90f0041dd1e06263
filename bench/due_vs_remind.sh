#!/usr/bin/env bash
# Times `Tavrel --due` on 32,767 items against remind(1) listing the same day
# from an equivalent reminder file, each from process start to exit, side by
# side with hyperfine. Builds Tavrel in Release in build-bench/ (as scripts/bench
# does) and the two files in a temporary folder.
#
#   bench/due_vs_remind.sh [YYYY-MM-DD] [hyperfine options...]
set -euo pipefail
# shellcheck source=../scripts/lib/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/deps.sh"
tavrel_install_deps bench

day=${1:-2025-05-16}
shift || true
count=32767
build="$TAVREL_ROOT/build-bench"
cmake -S "$TAVREL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --target Tavrel tavrel-bench-files -j"$(tavrel_jobs)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/tavrel-bench-files" "$work" "$count"

tavrel=("$build/app/Tavrel" --data-dir "$work" --due --date "$day")
remind=(remind -q "$work/reminders.rem" "$day")
# Both read every item and list that day's; remind also lists the days between
# an early day and the item's own day, Tavrel only the early day itself.
echo "Items: $count; day: $day"
echo "Tavrel --due lists $(env -u DISPLAY -u WAYLAND_DISPLAY "${tavrel[@]}" | wc -l) items;" \
    "remind -q lists $("${remind[@]}" | grep -c . || true) lines"

# Without a display, as on a server or in a status bar script. Options given
# after the day replace the default ones.
options=("$@")
((${#options[@]} > 0)) || options=(--warmup 3 --min-runs 20)
hyperfine -N "${options[@]}" \
    -n "Tavrel --due" "env -u DISPLAY -u WAYLAND_DISPLAY ${tavrel[*]}" \
    -n "remind -q" "${remind[*]}"
