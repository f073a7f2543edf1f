#!/usr/bin/env bash
# Figures of the whole program against a bare window holding one label: start-up to the first painted frame
# (offscreen), peak resident memory after the first frame and idle CPU (both under Xvfb), and the history
# store's save of 100 records, load of 150, and load of a 50 MB history against a plain parse of the same bytes. Prints every ratio and whether it meets its goal; exits non-zero
# when one does not. Takes about a minute.
# Usage: scripts/bench_system.sh [build-dir]   (build-bench by default, a Release build with the benchmarks on)
set -uo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-bench}
scripts/setup.sh --with-tests || exit 1
cmake -S . -B "$dir" -DVORBLOK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$dir" --target vorblok vorblok_bare vorblok_startup_probe bench_history --parallel "$(nproc)" \
    >/dev/null || exit 1

# Debian's own interpreter, which has python3-xlib; a python3 earlier on PATH may not.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" bench/measure_system.py "$dir"
