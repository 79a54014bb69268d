// SPDX-License-Identifier: GPL-3.0-or-later
// Every report of the program, each built here once from the service's answers: the
// calculator's query, the exhaustive search, the ranked settings, the coverage counts, the
// survey, the standard-rate table, a decoding and the crystal ranking. veltrane-calc renders
// them as text, CSV or JSON (service/report.h); the workbench shows the same rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/algorithm_survey.h"
#include "service/exhaustive_query.h"
#include "service/frame_timing.h"
#include "service/json_writer.h"
#include "service/link_tables.h"
#include "service/rate_service.h"
#include "service/report.h"

// The calculator's answer, a row per desired rate; as lines it reads as the calculator's result
// fields.
Report QueryReport();
void AddQueryRow(Report& report, uint32_t desired, const RateQueryResult& result);

// The exhaustive search's best setting with its deviation and margin, a row per desired rate.
Report ExhaustiveReport();
void AddExhaustiveRow(Report& report, uint32_t clock, uint32_t desired,
                      const ExhaustiveQueryResult& result, const LinkConditions& link);

// Ranked settings for desired rates, a row per setting; calculatorChoice is marked.
Report SettingsReport();
void AddSettingsRows(Report& report, uint32_t clock, uint32_t desired,
                     const std::vector<UartSettings>& ranked, const LinkConditions& link,
                     const std::optional<UartSettings>& calculatorChoice = std::nullopt);

// What heads a desired rate's ranked settings for people: the rate and, with a far-end UART in
// link, the far end's own setting (farEnd; none when it does not produce the rate).
Report RankingHeadReport(uint32_t desired, const LinkConditions& link,
                         const std::optional<FarEndSetting>& farEnd);
// How the far end's columns are headed for people: as the labels of lines ("Far End Clock")
// or as a table's lowercase headers ("far end clock").
enum class FarEndHeaders { Lines, Table };
// report with a far-end UART's columns (for audience, headed as headers) after the column keyed
// after, the far end's setting for desired (farEnd) on every row, where link has a far-end
// UART; report as it is without one. JSON gives the far end as an object of its own instead
// (WriteFarEnd).
Report WithFarEndUart(Report report, const std::string& after, Audience audience,
                      const LinkConditions& link, uint32_t desired,
                      const std::optional<FarEndSetting>& farEnd,
                      FarEndHeaders headers = FarEndHeaders::Lines);

// How many rates below a quarter of the clock each method reaches.
struct CoverageCounts {
    uint32_t clock = 0;
    uint32_t rates = 0;  // the rates counted: 1 to a quarter of the clock, exclusive
    uint32_t legacy = 0;
    uint32_t current = 0;
    uint32_t exhaustive = 0;
};
// At the module clock (ConfigureClock first), over the survey's threads.
CoverageCounts CountCoverage();
Report CoverageReport(const CoverageCounts& counts);

// Both survey runs, a row each.
Report SurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current);

// What a row of a rate above the bound says in place of its verdict.
inline constexpr char kAboveBound[] = "above bound";

// With a far-end UART, its setting for each rate beside this end's; a rate above the bound says
// so in the calculator's verdict.
Report StandardRateReport(uint32_t clock, const std::vector<StandardRateRow>& rows,
                          const std::optional<FarEndUart>& farEnd = std::nullopt);

// The pair: a far-end UART's own setting for each desired rate and this end's best against
// it, a row per rate. withFarEnd: the far end's columns too (for text and CSV; JSON puts them
// in an object of their own, WriteFarEnd), with IsPairOnly as "Pair Only" ("pairOnly").
Report PairReport(bool withFarEnd);
void AddPairRow(Report& report, bool withFarEnd, uint32_t clock, uint32_t desired,
                const LinkConditions& link, const std::optional<FarEndSetting>& farSetting,
                const std::optional<LinkSetting>& best);
// The far-end UART of link as a JSON value: {"kind":"16x","clock":16000000,"registers":{"D":9},
// "produced":111111.11,"deviationPercent":-3.549383,"pairOnly":false}, or null when it does not
// produce the rate.
void WriteFarEnd(CJsonWriter& json, const LinkConditions& link, uint32_t desired,
                 const std::optional<FarEndSetting>& farSetting);
Report DecodeReport(uint32_t clock, const DecodedRow& decoded);
// Where link's far end is a percentage, the oversampling it receives at (link.farEndSampling),
// as the reports state it; report as it is (or no text) for any other far end, whose kind names
// its own. For JSON, a last member "farEndSampling" on every row; CSV leaves it out.
Report WithFarEndSampling(Report report, const LinkConditions& link);
// For people, the line "Far End Sampling : 16x" on every row after the column keyed after (a
// column for people only, so that text and the front ends' tables show it, CSV and JSON not).
Report WithFarEndSamplingLine(Report report, const std::string& after, const LinkConditions& link);
// The same line on its own, for above a table: "Far End Sampling : 16x\n", or empty.
std::string FarEndSamplingText(const LinkConditions& link);
// The first top scores (SIZE_MAX for all) of a ranking for rateCount rates.
Report CrystalReport(const std::vector<CrystalScore>& scores, size_t rateCount, size_t top);
// The frame's timing of a setting for a desired rate (service/frame_timing.h), against the far
// end of link (one at exactly the desired rate when it is unknown). The setting with its far
// end, margin and verdict, a row per desired rate, reads for people as lines; the bits, per
// direction a row per sampled bit, give the sample's earliest and latest position in the
// sender's cell, the distance to the nearer edge in percent of a bit and the nearest bit, with
// the setting's columns for machines on every row. Without a setting (or a far end that does
// not produce the rate) the bits get one row without bits, and it returns false.
Report TimingSettingReport();
Report TimingReport();
bool AddTimingRows(Report& setting, Report& bits, uint32_t clock, uint32_t desired,
                   const std::optional<UartSettings>& settings, const LinkConditions& link);
// The rates the crystal finder ranks for when none are given: the standard ones to 921600.
std::vector<uint32_t> DefaultCrystalRates();
// What the crystal finder says of the crystals it left out (CCrystalRanking::LeftOut), as
// veltrane-calc and the page say it: "6 crystals left out: their clock at scale 8 is out of
// range"; empty when it left none out.
std::string LeftOutCrystalsText(size_t leftOut, int32_t clockScale);
