#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the calculator window as it stands after start-up to docs/calculator.png, and each tab
# of the workbench to docs/workbench-*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target render_window render_workbench
QT_QPA_PLATFORM=offscreen build/release/tests/ui/render_window docs/calculator.png
QT_QPA_PLATFORM=offscreen build/release/tests/ui/render_workbench docs/workbench
