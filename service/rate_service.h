// SPDX-License-Identifier: GPL-3.0-or-later
// Rate calculation service: the one UART model object, the module variables, the clock
// configuration and the rate query with its neighbour searches. Each other concern has a header
// of its own: the query's texts (result_text.h), the exhaustive search (exhaustive_query.h), the
// legacy algorithm (legacy_algorithm.h), the survey (algorithm_survey.h), the link margin
// (link_margin.h) and its tables (link_tables.h), the standard rates (standard_rates.h), the
// reports (reports.h, report.h) and the strict reading of values (value_reading.h).
//
// How one Calculate flows:
//   CVeltraneDlg::OnCalculate (ui/)       clears the results, hands the three boxes' texts to
//     Calculate (ui/calculate.cpp)        which reads them, stores g_crystalHz and g_clockScale
//                                         and refuses zeros and inexact clocks, then calls
//     -> ConfigureClock                   writes scale and crystal into g_uart
//     -> QueryBaudRate                    checks the rate against g_maxBaud, then
//          -> TryBaudRate -> CUart950::FindBestSettings (model/): first FindKnownAnswer, the
//               fast path, which answers at once while rates are asked in turn; else per
//               times clock CalcPrescaler -> SplitDivisor, then CheckDeviation (one-percent
//               window)
//          -> GetExactBaudRate            when accepted: the rate the settings produce
//          -> FindNextHigher/LowerBaudRate when refused: the nearest accepted rates, trying
//               the candidates in turn and passing over the stretches of rates that the
//               model tells refused alike (FindKnownAnswer)
//   <- RateQueryResult                    FormatQueryResult gives the texts that the dialog
//                                         writes into its six result fields
#pragma once

#include <cstdint>

#include "model/uart.h"

struct RateQueryResult {
    uint8_t accepted = 0;
    uint32_t exactRate = 0;
    uint32_t nextHigherRate = 0;
    uint32_t nextLowerRate = 0;
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;

    bool operator==(const RateQueryResult&) const = default;
};

extern CUart950* g_uart;
extern uint32_t g_crystalHz;
extern int32_t g_clockScale;
extern uint32_t g_maxBaud;

bool CreateUart();
void DestroyUart();
void ConfigureClock(int32_t clockScale, uint32_t crystalHz);

// The clock of the module variables: the model's rule applied to g_crystalHz and g_clockScale.
uint32_t GetModuleClock();

uint8_t TryBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock, uint8_t& prescaler,
                    uint8_t useNewAlgorithm);
uint32_t GetExactBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                          uint8_t& prescaler);
uint32_t FindNextHigherBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                                uint8_t& prescaler);
uint32_t FindNextLowerBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                               uint8_t& prescaler);
void QueryBaudRate(uint32_t desiredRate, RateQueryResult& result);
