// veltrane-calc's output for the exhaustive search, its alternatives and the coverage counts.
#pragma once

#include <cstdint>
#include <ostream>

#include "service/rate_service.h"

struct ExhaustiveOutput {
    bool json = false;
    bool block = false;         // the result block: best setting, deviation, neighbours
    bool alternatives = false;  // the ranked settings
};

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
