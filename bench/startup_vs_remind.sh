#!/usr/bin/env bash
# The start-up load beside remind, on one generated list, in one run:
# BM_StartupLoad/32767 (read Tavrel.db into the record grid, pick today's rows,
# write note.csv) and remind listing the same day (16 May 2025) from the same
# items written as a reminder file (see bench/bench_files.cpp), timed with
# hyperfine. Prints both medians and the ratio remind / Tavrel, by wall-clock
# time and by CPU time (remind's user + system). Tavrel's wall-clock time
# includes the sync of note.csv to the disk, which remind does not write.
#
# With --even, the list has every date kind and setting equally often
# (BM_StartupLoadEven; about twice the items due that day).
#
#   bench/startup_vs_remind.sh [--even] [build folder]      (default: build-bench, Release)
set -euo pipefail
mix="" benchmark=BM_StartupLoad
if [[ ${1:-} == --even ]]; then
    mix=even benchmark=BM_StartupLoadEven
    shift
fi
# shellcheck source=../scripts/lib/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/deps.sh"
tavrel_install_deps bench

build=${1:-$TAVREL_ROOT/build-bench}
cmake -S "$TAVREL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --target tavrel-bench tavrel-bench-files -j"$(tavrel_jobs)" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-vs-remind.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/tavrel-bench-files" "$work" 32767 ${mix:+"$mix"}
day=2025-05-16 # the day BM_StartupLoad lists

echo "remind lists $(($(remind -q "$work/reminders.rem" "$day" | grep -c .) - 1)) lines for $day; Tavrel's count of due items is the benchmark's \"due\""
"$build/bench/tavrel-bench" --benchmark_filter="^$benchmark/32767\$" --benchmark_repetitions=10 \
    --benchmark_report_aggregates_only=true --benchmark_out="$work/tavrel.json" --benchmark_out_format=json
hyperfine --warmup 3 --runs 30 --style basic --export-json "$work/remind.json" \
    "remind -q $work/reminders.rem $day"

python3 - "$work/tavrel.json" "$work/remind.json" "$benchmark" <<'PY'
import json, sys
tavrel = json.load(open(sys.argv[1]))
median = next(b for b in tavrel["benchmarks"] if b.get("aggregate_name") == "median")
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[median["time_unit"]]
t_wall, t_cpu = median["real_time"] * scale, median["cpu_time"] * scale
r = json.load(open(sys.argv[2]))["results"][0]
r_wall = r["median"] * 1e3
r_cpu = (r["user"] + r["system"]) * 1e3  # hyperfine gives their means
print(f"{sys.argv[3] + '/32767:':21s} {t_wall:7.2f} ms wall, {t_cpu:7.2f} ms CPU (median of 10)")
print(f"{'remind, same day:':21s} {r_wall:7.2f} ms wall (median of 30), {r_cpu:7.2f} ms CPU (mean)")
print(f"{'remind / Tavrel:':21s} {r_wall / t_wall:5.1f}x by wall-clock time, {r_cpu / t_cpu:5.1f}x by CPU time")
PY
