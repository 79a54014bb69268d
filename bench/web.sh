#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's size and speed: builds it (scripts/web.sh --build), prints the size of the wasm,
# plain and gzipped, and the figures of bench.html in headless Chromium (module load, queries,
# the standard-rate table, the survey).
#   bench/web.sh        (needs chromium and the test's npm packages: scripts/test.sh --web once)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build >/dev/null
wasm=build/web/veltrane_core.wasm
echo "veltrane_core.wasm: $(stat -c %s "$wasm") bytes, $(gzip -9 -c "$wasm" | wc -c) gzipped (gzip -9)"
echo "veltrane_core.js:   $(stat -c %s build/web/veltrane_core.js) bytes, $(gzip -9 -c build/web/veltrane_core.js | wc -c) gzipped"
cp tests/web/*.mjs build/web-test/
node build/web-test/page_bench.mjs build/web
