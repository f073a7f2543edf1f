#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install what is missing from Debian, then configure and build.
# Usage: scripts/setup.sh [--with-tests] [build-dir [extra cmake arguments...]]
# Without --with-tests it installs only what building and playing need; the test tools come with it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and playing: the compiler, Qt, the JSON library, and fonts for the texts and the symbols (the
# trophy on the history buttons is an emoji that no text font has).
PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev nlohmann-json3-dev
    fonts-dejavu-core fonts-noto-color-emoji
)
# Testing: clang for the fuzzer, Google Benchmark, and the X server and tools of the end-to-end tests.
TEST_PACKAGES=(
    clang libclang-rt-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils python3 python3-xlib
)

if [ "${1:-}" = "--with-tests" ]; then
    PACKAGES+=("${TEST_PACKAGES[@]}")
    shift
fi

install_missing_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

install_missing_packages
if [ $# -gt 0 ]; then
    configure_and_build "$@"
fi
