// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's output: the rate query as JSON (its text is FormatResultLines), the exhaustive
// search, its alternatives and the coverage counts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "service/link_margin.h"
#include "service/rate_service.h"

void PrintQueryJson(std::ostream& out, uint32_t desired, const RateQueryResult& result);

struct ExhaustiveOutput {
    bool json = false;
    bool best = false;          // the best setting, its deviation, the neighbours
    bool alternatives = false;  // the ranked settings
    uint32_t clock = 0;         // for the link margin of each setting
    LinkConditions link;
};

// A margin as text: "+2.303 %, ok".
std::string MarginText(const LinkMargin& margin);

void PrintExhaustive(std::ostream& out, const ExhaustiveOutput& what, uint32_t desired,
                     const ExhaustiveQueryResult& result, bool first);

struct CoverageCounts {
    uint32_t clock = 0;
    uint32_t rates = 0;  // the rates counted: 1 to a quarter of the clock, exclusive
    uint32_t legacy = 0;
    uint32_t current = 0;
    uint32_t exhaustive = 0;
};

void PrintCoverage(std::ostream& out, const CoverageCounts& counts, bool json);
