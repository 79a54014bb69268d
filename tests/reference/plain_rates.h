// SPDX-License-Identifier: GPL-3.0-or-later
// Plain, step-by-step definitions of the settings search, the legacy algorithm, the rate query
// and the survey, written independently of the product: the baseline that the differential
// tests compare the product with and that the benchmarks measure it against.
#pragma once

#include <array>
#include <cstdint>

#include "model/registers.h"

namespace plain {

// The product's one settings type: the definitions below share only the data, not the code.
using Settings = UartSettings;

struct Config {
    uint32_t crystalHz = 0;
    int32_t clockScale = 1;
    uint32_t maxBaud = 0;
};

struct QueryResult {
    uint8_t accepted = 0;
    uint32_t exactRate = 0;
    uint32_t nextHigherRate = 0;
    uint32_t nextLowerRate = 0;
    Settings settings;
};

struct SurveyStats {
    uint32_t possibleRates = 0;
    uint32_t averageTcr = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};
};

uint32_t Clock(const Config& config);
// The current search; on false the settings keep what they held.
bool FindBestSettings(const Config& config, uint32_t rate, Settings& settings);
// The current search with every product in 64 bits, so that nothing wraps but what the search
// cuts on purpose (the divisor to 16 bits, the deviation of an overstated ratio): the true
// results, which the 32-bit search must equal inside its exact domain.
bool FindBestSettingsWide(uint64_t clock, uint32_t rate, Settings& settings);
// The lowest rate up to 4096 for which the 32-bit search at clock (at most 536870911 Hz) forms
// a triple whose produced rate, times 100, exceeds 32 bits, or 0 for none: every times clock of
// every rate tried, its produced rate worked out in 64 bits.
uint32_t FirstWrappingRate(uint32_t clock);
// The legacy algorithm, leaving the outputs as it does.
uint8_t LegacyFindSettings(const Config& config, uint32_t rate, Settings& settings);
// The rate query with the neighbour searches stepping one rate at a time.
QueryResult Query(const Config& config, uint32_t desired);
// One survey run at 18 MHz, single-threaded.
SurveyStats Survey(bool useNewAlgorithm);

}  // namespace plain
