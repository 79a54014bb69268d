#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the page (the core as WebAssembly, with Debian's emscripten) into build/web/ and serves
# it on 127.0.0.1, port PORT (8765), until stopped. With --build, builds and exits.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
for arg in "$@"; do
    case "$arg" in
        --build) serve=0 ;;
        *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
    esac
done

scripts/bootstrap.sh --web

# Debian's emscripten finds its JavaScript tools (acorn) in Debian's Node module folder, which a
# Node from elsewhere does not search; the wasm preset sets it for cmake, this for everything.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$(nproc)"

[ "$serve" -eq 1 ] || exit 0
port="${PORT:-8765}"
echo "Serving the page on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
