// SPDX-License-Identifier: GPL-3.0-or-later
// What the workbench's plot shows: the deviation of the window's search and of the exhaustive
// best across a span of desired rates, with gaps where neither reaches a rate, and the window
// and budget lines. Plain computation, for a worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/workbench_models.h"

struct PlotPoint {
    uint32_t rate = 0;
    double deviationPercent = 0;
    UartSettings settings;
};

// Runs of neighbouring points; a gap lies between two runs.
using PlotRuns = std::vector<std::vector<PlotPoint>>;

enum class PlotSpan {
    AroundRate,  // 0.9 to 1.1 times the desired rate
    Overview,    // 300 to the bound, on a logarithmic scale
};

struct DeviationPlot {
    PlotSpan span = PlotSpan::AroundRate;
    uint32_t first = 0;
    uint32_t last = 0;
    PlotRuns calculator;  // the calculator's search
    PlotRuns best;
    double budgetPercent = 0;  // the deviation up to which times clock 16 passes
};

// At most points rates over the span. progress is told how far it is and stops the work by
// returning false (then the plot is empty).
DeviationPlot ComputeDeviationPlot(const WorkbenchInputs& inputs, PlotSpan span, size_t points,
                                   const std::function<bool(size_t, size_t)>& progress);
