// SPDX-License-Identifier: GPL-3.0-or-later
// The rate query's result as the calculator shows it and veltrane-calc prints it.
#pragma once

#include <cstdint>
#include <string>

#include "service/rate_service.h"

// A result as the calculator shows it: rates in decimal, the divisor in four and the times
// clock and prescaler in two lowercase hex digits, "N/A" where there is nothing to show. The
// settings are shown only when there is an exact rate.
struct RateQueryTexts {
    std::string exactRate;
    std::string divisor;
    std::string timesClock;
    std::string prescaler;
    std::string nextHigherRate;
    std::string nextLowerRate;
};

RateQueryTexts FormatQueryResult(const RateQueryResult& result);
// The desired rate and the six results as seven "Label : value" lines, each ending in a line
// break: what veltrane-calc prints for one rate and Copy Results puts on the clipboard (the
// query report's lines, service/reports.h).
std::string FormatResultLines(uint32_t desiredRate, const RateQueryResult& result);
