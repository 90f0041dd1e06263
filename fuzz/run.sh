#!/usr/bin/env bash
# Builds every fuzz target with clang (AddressSanitizer and UndefinedBehaviorSanitizer),
# replays each target's corpus, then fuzzes each for SECONDS (default 30). A crash or
# a broken property fails the run and prints the input, reduced by libFuzzer.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   (targets: the names after fuzz_ in fuzz/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-30}
shift || true
build=${TAVREL_FUZZ_BUILD:-$root/build-fuzz}
if (($# > 0)); then
    targets=("$@")
else
    mapfile -t targets < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
fi

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVREL_FUZZ=ON -DTAVREL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/#/fuzz_}"

# The settings target writes a small file per input: keep them in memory where there is room.
[[ -z "${TMPDIR:-}" && -w /dev/shm ]] && export TMPDIR=/dev/shm
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for target in "${targets[@]}"; do
    binary="$build/fuzz/fuzz_$target"
    seeds="$root/fuzz/corpus/$target"
    found="$scratch/$target"
    mkdir -p "$found"
    log="$scratch/$target.log"
    # New inputs go to the scratch folder; the seeds stay as they are.
    if "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$target-" \
        "$found" "$seeds" >"$log" 2>&1; then
        runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
        cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo '?')
        echo "fuzz_$target: ${seconds}s, $runs runs, coverage $cov edges, $(ls "$found" | wc -l) new inputs, no finding"
        continue
    fi
    failed=1
    echo "fuzz_$target FAILED:"
    grep -E 'ERROR|SUMMARY|deadly signal|==[0-9]+==' "$log" | head -20 || tail -30 "$log"
    artifact=$(ls "$scratch/$target-"* 2>/dev/null | head -1 || true)
    if [[ -n "$artifact" ]]; then
        "$binary" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$scratch/$target-reduced" \
            "$artifact" >/dev/null 2>&1 || true
        [[ -s "$scratch/$target-reduced" ]] && artifact="$scratch/$target-reduced"
        echo "The input ($(wc -c <"$artifact") bytes; add it to fuzz/corpus/$target/ once fixed):"
        xxd "$artifact" | head -40
    fi
done
exit $failed
