// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up survey: both settings algorithms over every rate below a quarter of an 18 MHz
// clock, counted over the survey's threads, and its report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Statistics of one survey run, as the report shows them.
struct AlgorithmStats {
    uint32_t possibleRates = 0;
    uint32_t averageTcr = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};  // by times clock - 1
};

// What counting rates gives: the sum of the chosen times clocks, not yet an average.
struct AcceptedRateCounts {
    uint32_t possibleRates = 0;
    uint32_t timesClockSum = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};  // by times clock - 1

    AcceptedRateCounts& operator+=(const AcceptedRateCounts& other);
};

// The threads the survey may use: the CPUs the process may run on, as the front end finds them
// (the core makes no platform call); 1 until it says.
extern uint32_t g_surveyThreads;

// Every rate from 0 to end - 1 tried once with the configured clock, over up to
// g_surveyThreads threads. The module clock counts, with the model configured to it (as
// ConfigureClock leaves it).
AcceptedRateCounts CountAcceptedRates(uint32_t end, uint8_t useNewAlgorithm);
// The same at a clock given, as TryBaudRate answers with the module clock and the model both at
// it; reads no module variable but g_surveyThreads, so it may run beside the window's work.
AcceptedRateCounts CountAcceptedRatesAt(uint32_t clock, uint32_t end, uint8_t useNewAlgorithm);
// The rates 0 to end - 1 that the legacy algorithm and the current search accept at clock (as
// CountAcceptedRatesAt counts them), and the reachable ones from 1 to end - 1
// (CountReachableRates, model/exhaustive_search.h), all over the same threads.
struct CoverageRateCounts {
    uint32_t legacy = 0;
    uint32_t current = 0;
    uint32_t reachable = 0;
};
CoverageRateCounts CountCoverageRates(uint32_t clock, uint32_t end);

// Sets the module variables and the model to the survey's clock, 18 MHz, as every survey run
// does first and leaves them.
void ConfigureSurveyClock();
// One survey run at 18 MHz over the rates below a quarter of the clock; adds to the counters and
// turns the times-clock sum in averageTcr into the average at the end.
void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm);
// Starts the counts of both survey runs on a thread of their own, so that they go on while the
// window is built; the next SurveyAlgorithm of each algorithm waits for its count and takes it
// instead of counting again. Nothing changes in what the runs report or leave behind. Call it
// once, from the thread that runs the survey, after setting g_surveyThreads. Given before, the
// thread runs it first: start-up work of the caller's own that needs no count (it must not
// throw).
void StartSurveyAhead(const std::function<void()>& before = {});
// The report of a legacy and a current run, as the start-up report box shows it.
std::string FormatSurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current);
// The survey sequence: both runs of survey, legacy first, into zeroed statistics, and their
// report. The dialog passes its own SurveyAlgorithm member.
using SurveyRun =
    std::function<void(uint32_t&, uint32_t&, uint32_t&, std::array<uint32_t, 16>&, uint8_t)>;
// The survey sequence's two runs, legacy first, each into zeroed statistics.
struct SurveyResults {
    AlgorithmStats legacy;
    AlgorithmStats current;
};
SurveyResults RunSurvey(const SurveyRun& survey = SurveyAlgorithm);
std::string RunSurveyReport(const SurveyRun& survey = SurveyAlgorithm);
