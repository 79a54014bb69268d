// SPDX-License-Identifier: GPL-3.0-or-later
// Rate calculation service: the one UART model object, the clock configuration, the rate query
// with its neighbour searches, the legacy settings algorithm and the start-up algorithm survey.
// The link margin (link_margin.h), its tables (link_tables.h) and the strict reading of values
// (value_reading.h) have headers of their own.
//
// How one Calculate flows:
//   CVeltraneDlg::OnCalculate (ui/)       clears the results, hands the three boxes' texts to
//     Calculate (ui/calculate.cpp)        which reads them, stores g_crystalHz and g_clockScale
//                                         and refuses zeros and inexact clocks, then calls
//     -> ConfigureClock                   writes scale and crystal into g_uart
//     -> QueryBaudRate                    checks the rate against g_maxBaud, then
//          -> TryBaudRate -> CUart950::FindBestSettings (model/)  per times clock:
//               CalcPrescaler -> SplitDivisor, then CheckDeviation (one-percent window)
//          -> GetExactBaudRate            when accepted: the rate the settings produce
//          -> FindNextHigher/LowerBaudRate when refused: the nearest accepted rates, trying
//               the candidates in turn and passing over the stretches of rates that the
//               model tells refused alike (model/search_stretch.h)
//   <- RateQueryResult                    FormatQueryResult gives the texts that the dialog
//                                         writes into its six result fields
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/exhaustive_search.h"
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

// The same question asked of every setting the registers allow (the exhaustive search), at the
// module clock and with g_maxBaud as the bound: a desired rate above it is not searched, and no
// neighbour lies above it.
struct ExhaustiveQueryResult {
    bool accepted = false;             // the desired rate is reachable
    UartSettings best;                 // the first of the ranking; all zero when not reachable
    std::vector<UartSettings> ranked;  // up to the requested number of settings, best first
    uint32_t nextHigherRate = 0;       // when not reachable: the nearest reachable rates,
    uint32_t nextLowerRate = 0;        // 0 for none
};

// Ranked by deviation, or by margin with each times clock's budget (BudgetPerTimesClock).
ExhaustiveQueryResult QueryExhaustive(uint32_t desiredRate, size_t alternatives,
                                      const TimesClockBudget* byMargin = nullptr);

// The older algorithm: one times clock derived from clock / rate, no ranking. Works on the
// module clock, never on the model object.
uint8_t LegacyFindSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                           uint8_t& prescaler);
bool LegacyCheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock, uint8_t prescaler);
uint16_t LegacySplitDivisor(uint32_t value, uint8_t& prescaler);
// The same at a clock given instead of the module clock: they read no module variable.
uint8_t LegacyFindSettingsAt(uint32_t clock, uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                             uint8_t& prescaler);
bool LegacyCheckDeviationAt(uint32_t clock, uint32_t rate, uint16_t divisor, uint8_t timesClock,
                            uint8_t prescaler);

// Statistics of one survey run.
struct AlgorithmStats {
    uint32_t possibleRates = 0;
    uint32_t averageTcr = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};

    // Adds every counter, averageTcr as a sum.
    AlgorithmStats& operator+=(const AlgorithmStats& other);
};

// The threads the survey may use: the CPUs the process may run on, as the front end finds them
// (the core makes no platform call); 1 until it says.
extern uint32_t g_surveyThreads;

// Every rate from 0 to end - 1 tried once with the configured clock, over up to
// g_surveyThreads threads; averageTcr holds the sum of the chosen times clocks, not yet the
// average. The module clock counts, with the model configured to it (as ConfigureClock leaves
// it).
AlgorithmStats CountAcceptedRates(uint32_t end, uint8_t useNewAlgorithm);
// The same at a clock given, as TryBaudRate answers with the module clock and the model both at
// it; reads no module variable but g_surveyThreads, so it may run beside the window's work.
AlgorithmStats CountAcceptedRatesAt(uint32_t clock, uint32_t end, uint8_t useNewAlgorithm);
// CountReachableRates (model/exhaustive_search.h) over the same threads, block by block.
uint32_t CountReachableRatesOnSurveyThreads(uint32_t clock, uint32_t first, uint32_t last);

// One survey run at 18 MHz over the rates below a quarter of the clock; adds to the counters and
// turns the times-clock sum in averageTcr into the average at the end.
void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm);
// Starts the counts of both survey runs on a thread of their own, so that they go on while the
// window is built; the next SurveyAlgorithm of each algorithm waits for its count and takes it
// instead of counting again. Nothing changes in what the runs report or leave behind. Call it
// once, from the thread that runs the survey, after setting g_surveyThreads.
void StartSurveyAhead();
// The report of a legacy and a current run, as the start-up report box shows it.
std::string FormatSurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current);
// The survey sequence: both runs of survey, legacy first, into zeroed statistics, and their
// report. The dialog passes its own SurveyAlgorithm member.
using SurveyRun =
    std::function<void(uint32_t&, uint32_t&, uint32_t&, std::array<uint32_t, 16>&, uint8_t)>;
std::string RunSurveyReport(const SurveyRun& survey = SurveyAlgorithm);
