#!/usr/bin/env bash
# The checked-in solar-term table is what its generator writes: runs
# tools/solarterms/generate.py into a temporary file and compares.
#
#   solar_term_table_check.sh <project root>
#
# Needs Python 3 with PyEphem (package python3-ephem), installed for the
# system's Python; exits 77 (skipped) without it, except where CI is set,
# whose machine has it: there that fails.
set -euo pipefail
root=$1
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import ephem' >/dev/null 2>&1; then
        python=$candidate
        break
    fi
done
if [[ -z $python ]]; then
    if [[ -n ${CI:-} ]]; then
        echo "FAIL: CI is set, and there this test must run: no Python 3 with PyEphem (python3-ephem)" >&2
        exit 1
    fi
    echo "SKIP: no Python 3 with PyEphem (package python3-ephem)"
    exit 77
fi
written=$(mktemp "${TMPDIR:-/tmp}/tavrel-solar-terms.XXXXXX")
trap 'rm -f "$written"' EXIT
"$python" "$root/tools/solarterms/generate.py" "$written"
if ! diff -u "$root/core/rules/SolarTermTable.inc" "$written"; then
    echo "FAIL: core/rules/SolarTermTable.inc is not what tools/solarterms/generate.py writes"
    exit 1
fi
