#!/usr/bin/env bash
# The long soak: randomised play through the real main window under AddressSanitizer and
# UndefinedBehaviorSanitizer, the game's invariants checked after every step. ./test.sh runs a short one.
# Usage: scripts/soak.sh [steps] [build-dir]   (1000000 steps in build-asan by default)
# VORBLOK_SOAK_SEED repeats the choices of an earlier run; each run prints its seed.
set -uo pipefail
cd "$(dirname "$0")/.."

steps=${1:-1000000}
dir=${2:-build-asan}
scripts/setup.sh "$dir" -DVORBLOK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1

started=$(date +%s)
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 VORBLOK_SOAK_STEPS=$steps \
    "$dir/tests/soak/soak"
status=$?
echo "soak: $steps steps in $(($(date +%s) - started)) s, exit status $status"
exit $status
