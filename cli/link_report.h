// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's answers to "will the link work": the standard-rate table, register decoding
// and the crystal finder, each as aligned text, CSV (RFC 4180, a header row) or JSON Lines.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "service/link_tables.h"

enum class ReportFormat { Text, Csv, Json };

struct ReportSettings {
    uint32_t crystalHz = 0;
    int32_t clockScale = 1;
    uint32_t maxBaud = 0;  // the window's bound
    LinkConditions link;
    ReportFormat format = ReportFormat::Text;
};

// One row per standard rate at or below the bound, then per given rate: the window's answer and
// the exhaustive best where it differs or the window refuses, each with margin and verdict.
void PrintRateTable(std::ostream& out, const ReportSettings& report,
                    const std::vector<uint32_t>& extraRates);

// The rate the registers produce, the nearest standard rate, its deviation, margin and verdict.
void PrintDecoded(std::ostream& out, const ReportSettings& report,
                  const DecodedRegisters& registers);

// The catalogue's crystals at the report's clock scale, ranked for rates; the top ones.
// progress is told each crystal done and how many there are.
void PrintCrystalRanking(std::ostream& out, const ReportSettings& report,
                         const std::vector<uint32_t>& rates, size_t top,
                         const std::function<void(size_t, size_t)>& progress);
