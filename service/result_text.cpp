// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

#include "service/result_text.h"

#include "service/rate_service.h"
#include "service/reports.h"

namespace {

constexpr char kNotAvailable[] = "N/A";

std::string Format(const char* format, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string RateText(uint32_t rate) {
    return rate != 0 ? Format("%u", rate) : kNotAvailable;
}

}  // namespace

RateQueryTexts FormatQueryResult(const RateQueryResult& result) {
    const bool found = result.exactRate != 0;
    return {
        .exactRate = RateText(result.exactRate),
        .divisor = found ? Format("%04x", result.divisor) : kNotAvailable,
        .timesClock = found ? Format("%02x", result.timesClock) : kNotAvailable,
        .prescaler = found ? Format("%02x", result.prescaler) : kNotAvailable,
        .nextHigherRate = RateText(result.nextHigherRate),
        .nextLowerRate = RateText(result.nextLowerRate),
    };
}

std::string FormatResultLines(uint32_t desiredRate, const RateQueryResult& result) {
    Report report = QueryReport();
    AddQueryRow(report, desiredRate, result);
    return RenderLines(report);
}
