#!/usr/bin/env bash
# Runs the end-to-end tests many at once, to show that they do not flake under load: per round, COPIES copies
# start together, each running every e2e script in turn against the built program (every session makes its own
# Xvfb display and temporary home). Stops at the first round in which a copy failed; the logs stay in a
# temporary folder, whose name it prints.
# Usage: scripts/e2e_stress.sh [rounds [copies [build-dir]]]   (10 rounds of 8 copies on build by default)
set -u
cd "$(dirname "$0")/.."

rounds=${1:-10}
copies=${2:-8}
program=${3:-build}/vorblok
[ -x "$program" ] || { echo "no $program: build it first (scripts/setup.sh build)" >&2; exit 1; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3
logs=$(mktemp -d)
echo "logs in $logs"

for round in $(seq 1 "$rounds"); do
    start=$(date +%s)
    pids=()
    for copy in $(seq 1 "$copies"); do
        (
            status=0
            for script in tests/e2e/test_*.py; do
                name=$(basename "$script" .py)
                if ! timeout 600 "$python" "$script" "$program" >"$logs/r$round-c$copy-$name.log" 2>&1; then
                    echo "FAIL round $round copy $copy $name (see $logs/r$round-c$copy-$name.log)"
                    status=1
                fi
            done
            exit $status
        ) &
        pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
    echo "round $round: $((copies - failed))/$copies copies passed in $(($(date +%s) - start)) s"
    [ "$failed" -eq 0 ] || exit 1
done
echo "all $rounds rounds of $copies copies passed"
