#!/usr/bin/env bash
# Builds the history file's libFuzzer target with clang in build-fuzz and runs it for about a minute on a copy
# of the seed corpus, so the repository is never written; prints how many inputs it tried. Exits non-zero on a
# crash, a hang, a leak or any sanitizer report; a failing input is kept in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build-fuzz
seconds=${VORBLOK_FUZZ_SECONDS:-60}
# Parallel fuzzing processes: under the sanitizers one process tries some 3,000 inputs a second, most of that
# nlohmann-json's parser instrumented for coverage.
jobs=${VORBLOK_FUZZ_JOBS:-8}
[ "$jobs" -le "$(nproc)" ] || jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORBLOK_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz_history --parallel "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work" ${files:+"$files"}' EXIT
cp -r tests/fuzz/corpus "$work/corpus"
# The seeds also go through the real file, each save synced to disk; a memory-backed folder keeps that cheap.
files=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d -p "$work")
mkdir -p "$build/artifacts"

# Inputs of up to 4 KiB nest far beyond the 512 levels allowed; longer ones would only slow every parse. The seeds,
# the 120-record one among them, go through the real file whole before fuzzing starts.
status=0
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
TMPDIR="$files" \
    timeout --kill-after=30 $((seconds + 120)) \
    "$build/tests/fuzz/fuzz_history" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict=tests/fuzz/history.dict -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
    "$work/corpus" 2>&1 | tee "$work/fuzz.log" || status=1

# Belt and braces: a sanitizer report fails the run even if the fuzzer's exit status did not say so.
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:" \
    "$work/fuzz.log"; then
    status=1
fi
# The parent of the forked processes reports the inputs of them all as "#<count>: cov: ..." lines.
executed=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$work/fuzz.log" | tail -n 1)
echo "fuzz_history: ${executed:-no} inputs tried in ${seconds} s by $jobs processes"
if [ "$status" -ne 0 ]; then
    echo "fuzz_history failed; inputs that broke it are in $build/artifacts" >&2
fi
exit $status
