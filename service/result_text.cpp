// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "service/result_text.h"

#include "service/number_text.h"
#include "service/rate_service.h"
#include "service/reports.h"

namespace {

// Turns a rate query's result into text, either as six separate strings for display or as the
// query report's lines in one string. In the six strings a rate of 0 means there is none and
// becomes the placeholder.
constexpr char kNotAvailable[] = "N/A";

std::string RateText(uint32_t rate) {
    return rate != 0 ? WholeText(rate) : kNotAvailable;
}

}  // namespace

RateQueryTexts FormatQueryResult(const RateQueryResult& result) {
    // One flag governs all three settings, while the neighbouring rates are each tested on their
    // own.
    const bool found = result.exactRate != 0;
    return {
        .exactRate = RateText(result.exactRate),
        .divisor = found ? HexText(result.divisor, 4) : kNotAvailable,
        .timesClock = found ? HexText(result.timesClock, 2) : kNotAvailable,
        .prescaler = found ? HexText(result.prescaler, 2) : kNotAvailable,
        .nextHigherRate = RateText(result.nextHigherRate),
        .nextLowerRate = RateText(result.nextLowerRate),
    };
}

std::string FormatResultLines(uint32_t desiredRate, const RateQueryResult& result) {
    Report report = QueryReport();
    AddQueryRow(report, desiredRate, result);
    return RenderLines(report);
}
