#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the QtTest programs under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the whole suite (QtTest programs and the real program under Xvfb) in the
# plain build, ending with CTest's summary. Exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")"

scripts/setup.sh --with-tests || exit 1
scripts/setup.sh build || exit 1
scripts/setup.sh build-asan -DVORBLOK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || exit 1

status=0
jobs=$(nproc)

echo "== QtTest programs under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir build-asan -L unit --output-on-failure -j "$jobs" || status=1

for extra in tests/extra/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $extra"
    bash "$extra" || status=1
done

echo "== Every test in the plain build"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
exit $status
