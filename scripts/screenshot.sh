#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the calculator window as it stands after start-up to docs/calculator.png, each tab
# of the workbench to docs/workbench-*.png and the frame timing of a failing and an ok link to
# docs/frame-timing.png. With --web, renders the page after loading to
# docs/web-page.png and, on a phone's width in the dark scheme, docs/web-page-phone.png instead
# (in headless Chromium: run scripts/test.sh --web once first).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--web" ]; then
    scripts/web.sh --build >/dev/null
    cp tests/web/*.mjs build/web-test/
    exec node build/web-test/page_screenshot.mjs build/web docs/web-page.png docs/web-page-phone.png
fi

scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target render_window render_workbench render_frames
QT_QPA_PLATFORM=offscreen build/release/tests/ui/render_window docs/calculator.png
QT_QPA_PLATFORM=offscreen build/release/tests/ui/render_workbench docs/workbench
QT_QPA_PLATFORM=offscreen build/release/tests/ui/render_frames docs/frame-timing.png
