// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/deviation_plot.h"

#include <algorithm>
#include <cmath>

// Samples rising whole rates across the span, then finds two settings at each: the one from the
// calculator's search and the exhaustive best. Each series is stored as separate runs, so a rate
// that one of them cannot reach breaks that series alone. Progress is reported after each rate,
// and a false answer discards all points gathered so far.
DeviationPlot ComputeDeviationPlot(const WorkbenchInputs& inputs, PlotSpan span, size_t points,
                                   const std::function<bool(size_t, size_t)>& progress) {
    DeviationPlot plot;
    plot.span = span;
    const uint32_t clock = inputs.Clock();
    std::vector<uint32_t> rates;
    if (span == PlotSpan::AroundRate) {
        // The whole rates within 10 % of the desired one, worked out exactly.
        const uint64_t desired = inputs.desiredRate;
        // The low end rounds up and the high end down, so neither leaves the 10 %: 9605 gives 8645
        // and 10565.
        plot.first = static_cast<uint32_t>(std::max<uint64_t>(1, (desired * 9 + 9) / 10));
        plot.last = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, desired * 11 / 10));
    } else {
        plot.first = 300;
        // At least 301, so the span still rises when the bound is 300 or lower.
        plot.last = std::max<uint32_t>(inputs.maxBaud, 301);
    }
    const double from = plot.first;
    const double to = plot.last;
    for (size_t i = 0; i < points; ++i) {
        const double step =
            points > 1 ? static_cast<double>(i) / static_cast<double>(points - 1) : 0;
        // Equal steps around the rate, equal ratios in the overview: halfway from 300 to 30000 is
        // 3000.
        const double value = span == PlotSpan::AroundRate ? from + (to - from) * step
                                                          : from * std::pow(to / from, step);
        const auto rate = static_cast<uint32_t>(std::llround(value));
        // Rounding can repeat a rate in a narrow span: a desired rate of 10 spans 9 to 11, three
        // rates at most.
        if (rates.empty() || rate > rates.back()) {
            rates.push_back(rate);
        }
    }
    const auto add = [](PlotRuns& runs, bool& open, const std::optional<PlotPoint>& point) {
        if (!point) {
            open = false;  // a gap
            return;
        }
        if (!open) {
            runs.emplace_back();
            open = true;
        }
        runs.back().push_back(*point);
    };
    bool calculatorOpen = false;
    bool bestOpen = false;
    for (size_t i = 0; i < rates.size(); ++i) {
        const uint32_t rate = rates[i];
        const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
            inputs.crystalHz, inputs.clockScale, inputs.maxBaud, rate, inputs.link);
        add(plot.calculator, calculatorOpen,
            calculator ? std::optional<PlotPoint>(
                             PlotPoint{rate, calculator->margin.errorPercent, calculator->settings})
                       : std::nullopt);
        const std::optional<UartSettings> best = FindBestSetting(clock, rate);
        add(plot.best, bestOpen,
            best ? std::optional<PlotPoint>(PlotPoint{
                       rate, JudgeLink(clock, *best, rate, inputs.link).errorPercent, *best})
                 : std::nullopt);
        if (!progress(i + 1, rates.size())) {
            return {};
        }
    }
    plot.budgetPercent = PassingDeviations(16, inputs.link).highestPercent;
    return plot;
}
