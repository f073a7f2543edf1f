#!/usr/bin/env bash
# The board's frame cost: the worst frames of a game (every row holding nine cells, the falling piece, 120
# particles, and either the ghost or the pause veil) painted by the board and by the literal drawing, side by side
# in one run of a Release build. Prints each time, the board's share of the literal's and of a 60 Hz frame, and
# whether the goals hold (at most 0.3 of the literal, at most a quarter of the frame); exits non-zero when not.
# Then scripts/bench_system.sh on the same build: start-up, peak memory, idle CPU and the history file's timings.
# Usage: scripts/bench.sh [build-dir]   (build-bench by default)
set -uo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-bench}
scripts/setup.sh --with-tests || exit 1
cmake -S . -B "$dir" -DVORBLOK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$dir" --target bench_frame --parallel "$(nproc)" >/dev/null || exit 1

results=$(mktemp)
log=$(mktemp)
trap 'rm -f "$results" "$log"' EXIT
if ! QT_QPA_PLATFORM=offscreen "$dir/bench/bench_frame" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$results" --benchmark_out_format=json >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

python3 - "$results" <<'PY'
import json
import sys

FRAME_MS = 1000.0 / 60.0
RATIO_GOAL = 0.3
SHARE_GOAL = 0.25

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
median = {}
for run in runs:
    if run.get("aggregate_name") == "median":
        name = run["run_name"].split("/", 1)[1]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        median[name] = run["real_time"] * scale

ok = True
worst = 0.0
for state in ("paused", "playing"):
    board, literal = median[state + "_board"], median[state + "_literal"]
    ratio = board / literal
    worst = max(worst, board)
    meets = ratio <= RATIO_GOAL
    ok = ok and meets
    print(f"{state:8} frame: board {board:6.3f} ms, literal {literal:6.3f} ms, "
          f"ratio {ratio:.3f} (goal <= {RATIO_GOAL}) {'ok' if meets else 'MISSED'}")
share = worst / FRAME_MS
meets = share <= SHARE_GOAL
ok = ok and meets
print(f"worst frame: {worst:.3f} ms, {100 * share:.1f}% of the {FRAME_MS:.2f} ms frame "
      f"(goal <= {100 * SHARE_GOAL:.0f}%, {SHARE_GOAL * FRAME_MS:.1f} ms) {'ok' if meets else 'MISSED'}")
sys.exit(0 if ok else 1)
PY
frame_status=$?

# The whole program against a bare window: start-up, peak memory, idle CPU and the history file's timings.
scripts/bench_system.sh "$dir"
system_status=$?
[ "$frame_status" -eq 0 ] && [ "$system_status" -eq 0 ]
