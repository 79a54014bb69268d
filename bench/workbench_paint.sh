#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the workbench's first opening from the calculator's Workbench... command
# (bench/workbench_paint.cpp), in a process of its own each run: until its window takes in its
# first exposure and until its first paint has ended. On an X server of its own (Xvfb) unless DISPLAY is set;
# prints each run and the medians.
#   bench/workbench_paint.sh [RUNS]   (build first: cmake --preset bench && cmake --build --preset bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
build=build/bench

source bench/own_display.sh

exposed=()
painted=()
for _ in $(seq "$runs"); do
    read -r exposure paint < <("$build/bench/workbench_paint")
    exposed+=("$exposure")
    painted+=("$paint")
done
echo "exposed: ${exposed[*]}"
echo "painted: ${painted[*]}"
echo "median: exposed $(printf '%s\n' "${exposed[@]}" | median) ms," \
     "first paint $(printf '%s\n' "${painted[@]}" | median) ms after the command"
