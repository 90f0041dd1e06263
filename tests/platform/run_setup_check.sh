#!/usr/bin/env bash
# scripts/run installs and builds only what the program needs: its package list
# holds none of the benchmark or fuzzing toolchains (the test list does), and
# its build configures on a machine without Google Benchmark.
#
#   run_setup_check.sh <project root>
set -euo pipefail
root=$1
# shellcheck source=../../scripts/lib/deps.sh
source "$root/scripts/lib/deps.sh"

status=0
run_list=$(tavrel_packages run)
test_list=$(tavrel_packages test)
for pkg in libbenchmark-dev clang-14 libclang-rt-14-dev; do
    if grep -qx "$pkg" <<<"$run_list"; then
        echo "FAIL: scripts/run would install $pkg"
        status=1
    fi
    grep -qx "$pkg" <<<"$test_list" || { echo "FAIL: the test list lacks $pkg"; status=1; }
done
# Everything scripts/run installs, scripts/test installs too.
while read -r pkg; do
    grep -qx "$pkg" <<<"$test_list" || { echo "FAIL: the test list lacks $pkg of the run list"; status=1; }
done <<<"$run_list"

# Configured as scripts/run does, with Google Benchmark out of sight.
build=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-run-setup.XXXXXX")
trap 'rm -rf "$build"' EXIT
if cmake -S "$root" -B "$build" -G Ninja "${TAVREL_RUN_CMAKE_FLAGS[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.log" 2>&1; then
    targets=$(ninja -C "$build" -t targets all)
    for target in Tavrel tavrel-screenshot; do
        grep -qx "$target: phony" <<<"$targets" || { echo "FAIL: the run build has no $target target"; status=1; }
    done
else
    echo "FAIL: the run build does not configure without Google Benchmark:"
    cat "$build/configure.log"
    status=1
fi
((status == 0)) && echo "PASS: scripts/run needs no benchmark or fuzzing toolchain"
exit "$status"
