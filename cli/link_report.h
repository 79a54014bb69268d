// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's answers to "will the link work": the standard-rate table, register decoding
// and the crystal finder, each as aligned text, CSV (RFC 4180, a header row) or JSON Lines.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "service/link_margin.h"

enum class ReportFormat { Text, Csv, Json };

struct ReportSettings {
    uint32_t clock = 0;
    uint32_t maxBaud = 0;  // the window's bound
    LinkConditions link;
    ReportFormat format = ReportFormat::Text;
};

// One row per standard rate at or below the bound, then per given rate: the window's answer and
// the exhaustive best where it differs or the window refuses, each with margin and verdict.
// Uses the module's configured clock and bound.
void PrintRateTable(std::ostream& out, const ReportSettings& report,
                    const std::vector<uint32_t>& extraRates);

struct DecodedRegisters {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
};

// The rate the registers produce, the nearest standard rate, its deviation, margin and verdict.
void PrintDecoded(std::ostream& out, const ReportSettings& report,
                  const DecodedRegisters& registers);

// The catalogue's crystals at clockScale, ranked for rates: those that serve every rate first,
// then by the worst margin, then by the rates produced exactly; the top ones. progress is told
// each crystal done and how many there are.
void PrintCrystalRanking(std::ostream& out, const ReportSettings& report, int32_t clockScale,
                         const std::vector<uint32_t>& rates, size_t top,
                         const std::function<void(size_t, size_t)>& progress);
