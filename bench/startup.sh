#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the calculator's start-up, from the start of the process to the report box on the
# screen, against a bare Qt program that shows the same box at once; on an X server of its own
# (Xvfb) unless DISPLAY is set. The two start in turn; prints each run, the median of each and
# the median of the differences between each start and the bare one after it, which the
# machine's drift from minute to minute moves least.
#   bench/startup.sh [RUNS]       (build first: cmake --preset bench && cmake --build --preset bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
build=build/bench
report=tests/cli/expected/survey.txt

source bench/own_display.sh

veltrane=()
bare=()
for _ in $(seq "$runs"); do
    veltrane+=("$("$build/bench/window_poller" veltrane "$build/app/veltrane")")
    bare+=("$("$build/bench/window_poller" veltrane "$build/bench/bare_report_box" "$report")")
done
echo "veltrane: ${veltrane[*]}"
echo "bare Qt:  ${bare[*]}"
echo "median: veltrane $(printf '%s\n' "${veltrane[@]}" | median) ms," \
     "bare Qt $(printf '%s\n' "${bare[@]}" | median) ms," \
     "difference $(for i in "${!veltrane[@]}"; do
         awk -v a="${veltrane[$i]}" -v b="${bare[$i]}" 'BEGIN { printf "%.1f\n", a - b }'
     done | median) ms"
