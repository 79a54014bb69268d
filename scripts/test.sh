#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test. With --sanitize, runs the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer (clang). With --web, runs the core's tests as WebAssembly under
# Node, builds the page (scripts/web.sh), serves it and drives it in headless Chromium against
# the release build's veltrane-calc. With --windows, cross-compiles the core and veltrane-calc
# for Windows (mingw-w64) and runs the command line's output tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
web=0
windows=0
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=1 ;;
        --web) web=1 ;;
        --windows) windows=1 ;;
        *) echo "usage: scripts/test.sh [--sanitize] [--web] [--windows]" >&2; exit 2 ;;
    esac
done

# Every pass's packages at once, and every pass's tools checked before the first starts.
scripts/bootstrap.sh --release "$@"
jobs=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

if [ "$sanitize" -eq 1 ]; then
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize -j "$jobs"
    ctest --preset sanitize -j "$jobs"
fi

if [ "$web" -eq 1 ]; then
    scripts/web.sh --build
    # The core's GoogleTests as WebAssembly, under Node.
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    cmake --preset wasm-tests >/dev/null
    cmake --build --preset wasm-tests -j "$jobs"
    ctest --preset wasm-tests -j "$jobs"
    # The driver's packages, as locked, outside the source tree.
    mkdir -p build/web-test
    cp tests/web/package.json tests/web/package-lock.json tests/web/*.mjs build/web-test/
    (cd build/web-test && npm ci --no-audit --no-fund --loglevel=error)
    node build/web-test/page_test.mjs build/web build/release/cli/veltrane-calc
fi

if [ "$windows" -eq 1 ]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$jobs"
    # wine sets up its configuration on the first run, saying so on standard error: before the
    # tests, which hold standard error to what the program writes.
    WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all /usr/lib/wine/wine64 wineboot --init \
        >/dev/null 2>&1
    ctest --preset windows -j "$jobs"
fi
