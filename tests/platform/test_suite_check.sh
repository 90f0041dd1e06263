#!/usr/bin/env bash
# Every test can only pass by running: a case that cannot run here skips
# through the project's skip helper (tests/support/TestSkips.h), which CTest
# counts as skipped, never through a plain QSKIP, which it counts as passed;
# and every test has a time limit, so a hang costs minutes.
# Usage: test_suite_check.sh SOURCE_ROOT BUILD_DIR
set -uo pipefail
root=$1
build=$2
failed=0

plain=$(grep -rn --include='*.cpp' --include='*.h' -E '\bQSKIP\(' "$root/tests" | grep -v '/tests/support/TestSkips.h:')
if [[ -n "$plain" ]]; then
    echo "FAIL: a plain QSKIP counts as a pass; use TAVREL_SKIP:"
    echo "$plain"
    failed=1
fi
# A test that skips must end through the helper's main, or its skip is a pass.
for file in $(grep -rl --include='*.cpp' -E '\bTAVREL_SKIP' "$root/tests"); do
    if ! grep -qE 'TAVREL_TEST(_GUILESS)?_MAIN|TestSkips::exitCode' "$file"; then
        echo "FAIL: $file skips but its main does not report the skip"
        failed=1
    fi
done

untimed=$(cd "$build" && ctest --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    names = {p["name"] for p in test.get("properties", [])}
    if "TIMEOUT" not in names:
        print(test["name"])
')
if [[ -n "$untimed" ]]; then
    echo "FAIL: tests without a TIMEOUT:"
    echo "$untimed"
    failed=1
fi
exit $failed
