#!/usr/bin/env bash
# The board's frame cost: the worst frames of a game (every row holding nine cells, the falling piece, 120
# particles, and either the ghost or the pause veil) painted by the board and by the literal drawing in turn, frame
# by frame, in one run of a Release build. Each repetition gives one pair, the two painters' mean frames over the
# same frames; the script prints the medians of the pairs' frames and of their ratios, in wall time and in the
# process's CPU time, the board's share of a 60 Hz frame, and whether the goals hold (a wall-time ratio of at most
# 0.3, at most a quarter of the frame); it exits non-zero when not. Then the grid-line layer's first build, each in
# a fresh process as at start-up. Then scripts/bench_system.sh on the same build: start-up, peak memory, idle CPU
# and the history file's timings.
# Usage: scripts/bench.sh [build-dir]   (build-bench by default)
set -uo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-bench}
scripts/setup.sh --with-tests || exit 1
cmake -S . -B "$dir" -DVORBLOK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$dir" --target bench_frame --parallel "$(nproc)" >/dev/null || exit 1

results=$(mktemp)
log=$(mktemp)
first_builds=$(mktemp)
trap 'rm -f "$results" "$log" "$first_builds"' EXIT
if ! QT_QPA_PLATFORM=offscreen "$dir/bench/bench_frame" --benchmark_repetitions=9 \
    --benchmark_display_aggregates_only=true --benchmark_out="$results" --benchmark_out_format=json >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
for _ in 1 2 3 4 5 6 7 8 9; do
    if ! QT_QPA_PLATFORM=offscreen "$dir/bench/bench_frame" --grid_layer_first_build >>"$first_builds" 2>"$log"; then
        cat "$log"
        exit 1
    fi
done

python3 - "$results" "$first_builds" <<'PY'
import json
import statistics
import sys

FRAME_MS = 1000.0 / 60.0
RATIO_GOAL = 0.3
SHARE_GOAL = 0.25

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
pairs = {}
for run in runs:
    if run.get("run_type") == "iteration":
        state = run["run_name"].split("/")[1]
        pairs.setdefault(state, []).append(run)

def median(state, key):
    return statistics.median(pair[key] for pair in pairs[state])

def ratios(state, board, literal):
    return [pair[board] / pair[literal] for pair in pairs[state]]

ok = True
worst = 0.0
for state in ("paused", "playing"):
    board, literal = median(state, "board_ms"), median(state, "literal_ms")
    wall = ratios(state, "board_ms", "literal_ms")
    cpu = ratios(state, "board_cpu_ms", "literal_cpu_ms")
    ratio = statistics.median(wall)
    worst = max(worst, board)
    meets = ratio <= RATIO_GOAL
    ok = ok and meets
    print(f"{state:8} frame: board {board:6.3f} ms, literal {literal:6.3f} ms, "
          f"ratio {ratio:.3f} ({min(wall):.3f}-{max(wall):.3f} over {len(wall)} pairs, goal <= {RATIO_GOAL}) "
          f"{'ok' if meets else 'MISSED'}; CPU: board {median(state, 'board_cpu_ms'):6.3f} ms, "
          f"literal {median(state, 'literal_cpu_ms'):6.3f} ms, ratio {statistics.median(cpu):.3f} "
          f"({min(cpu):.3f}-{max(cpu):.3f})")
share = worst / FRAME_MS
meets = share <= SHARE_GOAL
ok = ok and meets
print(f"worst frame: {worst:.3f} ms, {100 * share:.1f}% of the {FRAME_MS:.2f} ms frame "
      f"(goal <= {100 * SHARE_GOAL:.0f}%, {SHARE_GOAL * FRAME_MS:.1f} ms) {'ok' if meets else 'MISSED'}")

with open(sys.argv[2]) as f:
    builds = [float(line) for line in f if line.strip()]
print(f"grid-line layer, first build in a fresh process: {statistics.median(builds):.2f} ms "
      f"({min(builds):.2f}-{max(builds):.2f} over {len(builds)} processes)")
sys.exit(0 if ok else 1)
PY
frame_status=$?

# The whole program against a bare window: start-up, peak memory, idle CPU and the history file's timings.
scripts/bench_system.sh "$dir"
system_status=$?
[ "$frame_status" -eq 0 ] && [ "$system_status" -eq 0 ]
