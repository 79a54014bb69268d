// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/reports.h"
#include "service/algorithm_survey.h"
#include "service/exhaustive_query.h"
#include "service/number_text.h"
#include "service/standard_rates.h"

#include <string>

namespace {

using Cell = ReportCell;

ReportCell RateOrNone(uint32_t rate) {
    return rate != 0 ? Cell::Whole(rate) : Cell::Empty();
}

// The three registers in the window's hex formats, or none.
void AddRegisters(ReportRow& row, const UartSettings* settings) {
    row.push_back(settings ? Cell::Hex(settings->divisor, 4) : Cell::Empty());
    row.push_back(settings ? Cell::Hex(settings->timesClock, 2) : Cell::Empty());
    row.push_back(settings ? Cell::Hex(settings->prescaler, 2) : Cell::Empty());
}

// A setting's exact produced rate, deviation, margin and verdict, or none.
void AddJudgement(ReportRow& row, uint32_t clock, const UartSettings* settings,
                  const LinkMargin* margin) {
    if (settings == nullptr || margin == nullptr) {
        row.insert(row.end(), 4, Cell::Empty());
        return;
    }
    row.push_back(Cell::Produced(ProducedRateOf(clock, *settings)));
    row.push_back(Cell::Deviation(margin->errorNumerator, margin->errorDenominator));
    row.push_back(margin->judged ? Cell::Percentage(margin->marginPercent) : Cell::Empty());
    row.push_back(margin->judged ? Cell::Judged(margin->verdict) : Cell::Empty());
}

// The columns of AddRegisters and AddJudgement, keyed after prefix ("best": bestDivisor).
void AddSettingColumns(Report& report, const std::string& prefix) {
    const char* names[][3] = {{"divisor", "Divisor", "div"},
                              {"timesClock", "TimesClock", "tc"},
                              {"prescaler", "Prescaler", "ps"},
                              {"produced", "Produced", "produced"},
                              {"deviationPercent", "DeviationPercent", "deviation"},
                              {"marginPercent", "MarginPercent", "margin"},
                              {"verdict", "Verdict", "verdict"}};
    for (const auto& name : names) {
        report.columns.push_back(prefix.empty()
                                     ? ReportColumn{name[0], name[2]}
                                     : ReportColumn{prefix + name[1], prefix + " " + name[2]});
    }
}

// A far end's registers (as text), exact rate and deviation from desired, or none.
void AddFarEnd(ReportRow& row, const FarEndUart& farEnd, uint32_t desired,
               const std::optional<FarEndSetting>& setting) {
    if (!setting) {
        row.insert(row.end(), 3, Cell::Empty());
        return;
    }
    const ProducedRate& rate = setting->produced;
    // (N - b D) / (b D): N below 2^35, b D below 2^60.
    const uint64_t target = uint64_t{desired} * rate.denominator;
    row.push_back(Cell::Text(FarEndRegistersText(farEnd.kind, *setting)));
    row.push_back(Cell::Produced(rate));
    row.push_back(Cell::Deviation(
        static_cast<int64_t>(rate.numerator) - static_cast<int64_t>(target), target));
}

// The prescaler in eighths as the factor it divides by, e.g. 9 as 1.125.
std::string PrescalerFactor(uint8_t prescaler) {
    return FractionText(prescaler, 8, 3);
}

}  // namespace

Report QueryReport() {
    return {{{"desired", "Desired Baudrate"},
             {"accepted", "Accepted", Audience::Machines},
             {"exactRate", "Exact Baudrate"},
             {"divisor", "Divisor Value"},
             {"timesClock", "Times Clock Value"},
             {"prescaler", "Clock Prescaler"},
             {"nextHigherRate", "Next Higher Possible Baudrate"},
             {"nextLowerRate", "Next Lower Possible Baudrate"}},
            {}};
}

void AddQueryRow(Report& report, uint32_t desired, const RateQueryResult& result) {
    // The settings are shown only with an exact rate, as the window shows them.
    const UartSettings settings{result.divisor, result.timesClock, result.prescaler};
    ReportRow row{Cell::Whole(desired), Cell::YesNo(result.accepted != 0),
                  RateOrNone(result.exactRate)};
    AddRegisters(row, result.exactRate != 0 ? &settings : nullptr);
    row.push_back(RateOrNone(result.nextHigherRate));
    row.push_back(RateOrNone(result.nextLowerRate));
    report.rows.push_back(std::move(row));
}

Report ExhaustiveReport() {
    return {{{"desired", "Desired Baudrate"},
             {"accepted", "Reachable"},
             {"exactRate", "Exact Baudrate"},
             {"deviationPercent", "Deviation"},
             {"marginPercent", "Link Margin"},
             {"verdict", "Link Verdict"},
             {"divisor", "Divisor Value"},
             {"timesClock", "Times Clock Value"},
             {"prescaler", "Clock Prescaler"},
             {"nextHigherRate", "Next Higher Possible Baudrate"},
             {"nextLowerRate", "Next Lower Possible Baudrate"}},
            {}};
}

void AddExhaustiveRow(Report& report, uint32_t clock, uint32_t desired,
                      const ExhaustiveQueryResult& result, const LinkConditions& link) {
    const bool found = result.accepted;
    const LinkMargin margin = JudgeLink(clock, result.best, desired, link);
    ReportRow row{Cell::Whole(desired), Cell::YesNo(found)};
    if (found) {
        row.push_back(Cell::Produced(ProducedRateOf(clock, result.best)));
        row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
        row.push_back(Cell::Percentage(margin.marginPercent));
        row.push_back(Cell::Judged(margin.verdict));
    } else {
        row.insert(row.end(), 4, Cell::Empty());
    }
    AddRegisters(row, found ? &result.best : nullptr);
    row.push_back(RateOrNone(result.nextHigherRate));
    row.push_back(RateOrNone(result.nextLowerRate));
    report.rows.push_back(std::move(row));
}

Report SettingsReport() {
    return {{{"desired", "desired", Audience::Machines},
             {"rank", "rank"},
             {"divisor", "div"},
             {"divisorDecimal", "(dec)", Audience::People},
             {"timesClock", "tc"},
             {"timesClockDecimal", "(dec)", Audience::People},
             {"prescaler", "ps"},
             {"prescalerDecimal", "(dec)", Audience::People},
             {"prescalerFactor", "factor", Audience::People},
             {"produced", "produced"},
             {"deviationPercent", "deviation"},
             {"tolerancePercent", "tolerance"},
             {"marginPercent", "margin"},
             {"verdict", "verdict"},
             {"calculator", "calculator"}},
            {}};
}

void AddSettingsRows(Report& report, uint32_t clock, uint32_t desired,
                     const std::vector<UartSettings>& ranked, const LinkConditions& link,
                     const std::optional<UartSettings>& calculatorChoice) {
    uint64_t rank = 0;
    for (const UartSettings& s : ranked) {
        const LinkMargin margin = JudgeLink(clock, s, desired, link);
        report.rows.push_back(
            {Cell::Whole(desired), Cell::Whole(++rank), Cell::Hex(s.divisor, 4),
             Cell::Whole(s.divisor), Cell::Hex(s.timesClock, 2), Cell::Whole(s.timesClock),
             Cell::Hex(s.prescaler, 2), Cell::Whole(s.prescaler),
             Cell::Text("x" + PrescalerFactor(s.prescaler)),
             Cell::Produced(ProducedRateOf(clock, s)),
             Cell::Deviation(margin.errorNumerator, margin.errorDenominator),
             Cell::Percentage(margin.tolerancePercent), Cell::Percentage(margin.marginPercent),
             Cell::Judged(margin.verdict), Cell::YesNo(calculatorChoice == s)});
    }
}

CoverageCounts CountCoverage() {
    CoverageCounts counts;
    counts.clock = GetModuleClock();
    counts.rates = counts.clock / 4 > 0 ? counts.clock / 4 - 1 : 0;
    counts.legacy = CountAcceptedRates(counts.clock / 4, 0).possibleRates;
    counts.current = CountAcceptedRates(counts.clock / 4, 1).possibleRates;
    counts.exhaustive =
        counts.rates > 0 ? CountReachableRatesOnSurveyThreads(counts.clock, 1, counts.rates) : 0;
    return counts;
}

Report CoverageReport(const CoverageCounts& counts) {
    Report report{{{"clock", "Clock"},
                   {"rates", "Rates"},
                   {"legacy", "Legacy algorithm"},
                   {"legacyShare", "Legacy share"},
                   {"current", "Current search"},
                   {"currentShare", "Current share"},
                   {"exhaustive", "Exhaustive search"},
                   {"exhaustiveShare", "Exhaustive share"}},
                  {}};
    report.rows.push_back({Cell::Whole(counts.clock), Cell::Whole(counts.rates),
                           Cell::Whole(counts.legacy), Cell::Share(counts.legacy, counts.rates),
                           Cell::Whole(counts.current), Cell::Share(counts.current, counts.rates),
                           Cell::Whole(counts.exhaustive),
                           Cell::Share(counts.exhaustive, counts.rates)});
    return report;
}

Report SurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current) {
    Report report{{{"algorithm", "algorithm"},
                   {"attemptedRates", "attempted"},
                   {"possibleRates", "possible"},
                   {"averageTcr", "average TCR"}},
                  {}};
    for (uint32_t t = 4; t <= 16; ++t) {
        report.columns.push_back({"tcr" + std::to_string(t), "TCR " + std::to_string(t)});
    }
    const auto add = [&report](const char* name, const AlgorithmStats& stats) {
        ReportRow row{Cell::Text(name), Cell::Whole(stats.attemptedRates),
                      Cell::Whole(stats.possibleRates), Cell::Whole(stats.averageTcr)};
        for (uint32_t t = 4; t <= 16; ++t) {
            row.push_back(Cell::Whole(stats.tcrCounts[t - 1]));
        }
        report.rows.push_back(std::move(row));
    };
    add("legacy", legacy);
    add("current", current);
    return report;
}

Report StandardRateReport(uint32_t clock, const std::vector<StandardRateRow>& rows,
                          const std::optional<FarEndUart>& farEnd) {
    Report report{{{"rate", "rate"}}, {}};
    if (farEnd) {
        report.columns.push_back({"farEndRegisters", "far end"});
        report.columns.push_back({"farEndProduced", "far produced"});
        report.columns.push_back({"farEndDeviationPercent", "far deviation"});
    }
    report.columns.push_back({"accepted", "calculator"});
    AddSettingColumns(report, "");
    AddSettingColumns(report, "best");
    for (const StandardRateRow& rate : rows) {
        ReportRow row{Cell::Whole(rate.rate)};
        if (farEnd) {
            AddFarEnd(row, *farEnd, rate.rate, rate.farEnd);
        }
        row.push_back(Cell::YesNo(rate.calculator.has_value()));
        for (const std::optional<LinkSetting>* setting : {&rate.calculator, &rate.best}) {
            const UartSettings* settings = *setting ? &(*setting)->settings : nullptr;
            AddRegisters(row, settings);
            AddJudgement(row, clock, settings, *setting ? &(*setting)->margin : nullptr);
            if (rate.aboveBound && setting == &rate.calculator) {
                row.back() = Cell::Text(kAboveBound);  // the verdict's place says why
            }
        }
        report.rows.push_back(std::move(row));
    }
    return report;
}

Report DecodeReport(uint32_t clock, const DecodedRow& decoded) {
    Report report{{{"divisor", "div"},
                   {"timesClock", "tc"},
                   {"prescaler", "ps"},
                   {"produced", "produced"},
                   {"nearestStandardRate", "nearest standard"},
                   {"deviationPercent", "deviation"},
                   {"tolerancePercent", "tolerance"},
                   {"marginPercent", "margin"},
                   {"verdict", "verdict"}},
                  {}};
    const LinkMargin& margin = decoded.margin;
    ReportRow row;
    AddRegisters(row, &decoded.settings);
    row.push_back(Cell::Produced(ProducedRateOf(clock, decoded.settings)));
    row.push_back(Cell::Whole(decoded.nearestStandardRate));
    row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
    row.push_back(Cell::Percentage(margin.tolerancePercent));
    row.push_back(Cell::Percentage(margin.marginPercent));
    row.push_back(Cell::Judged(margin.verdict));
    report.rows.push_back(std::move(row));
    return report;
}

Report CrystalReport(const std::vector<CrystalScore>& scores, size_t rateCount, size_t top) {
    Report report{{{"rank", "rank"},
                   {"crystalHz", "crystal Hz"},
                   {"clock", "clock"},
                   {"passes", "passes"},
                   {"rates", "of"},
                   {"exactRates", "exact"},
                   {"worstRate", "worst rate"},
                   {"worstMarginPercent", "worst margin"},
                   {"worstVerdict", "verdict"},
                   {"calculatorPasses", "calculator passes"},
                   {"calculatorWorstMarginPercent", "calculator worst margin"}},
                  {}};
    for (size_t i = 0; i < scores.size() && i < top; ++i) {
        const CrystalScore& s = scores[i];
        report.rows.push_back(
            {Cell::Whole(i + 1), Cell::Whole(s.crystalHz), Cell::Whole(s.clock),
             Cell::Whole(s.passes), Cell::Whole(rateCount), Cell::Whole(s.exact),
             Cell::Whole(s.worstRate),
             s.worstMargin ? Cell::Percentage(*s.worstMargin) : Cell::Empty(),
             Cell::Judged(s.worstVerdict),
             s.calculatorPasses ? Cell::Whole(*s.calculatorPasses) : Cell::Empty(),
             s.calculatorWorstMargin ? Cell::Percentage(*s.calculatorWorstMargin) : Cell::Empty()});
    }
    return report;
}

Report PairReport(bool withFarEnd) {
    Report report{{{"desired", "Desired Baudrate"}, {"accepted", "Accepted", Audience::Machines}},
                  {}};
    if (withFarEnd) {
        report.columns.insert(report.columns.end(),
                              {{"farEndKind", "Far End"},
                               {"farEndClock", "Far End Clock"},
                               {"farEndRegisters", "Far End Registers"},
                               {"farEndProduced", "Far End Baudrate"},
                               {"farEndDeviationPercent", "Far End Deviation"}});
    }
    report.columns.insert(report.columns.end(), {{"divisor", "Divisor Value"},
                                                 {"timesClock", "Times Clock Value"},
                                                 {"prescaler", "Clock Prescaler"},
                                                 {"produced", "Exact Baudrate"},
                                                 {"deviationPercent", "Deviation"},
                                                 {"ratio", "Ratio To Far End"},
                                                 {"towardsFarEnd", "Received There"},
                                                 {"fromFarEnd", "Received Here"},
                                                 {"marginPercent", "Link Margin"},
                                                 {"verdict", "Link Verdict"}});
    return report;
}

void AddPairRow(Report& report, bool withFarEnd, uint32_t clock, uint32_t desired,
                const FarEndUart& farEnd, const std::optional<FarEndSetting>& farSetting,
                const std::optional<LinkSetting>& best) {
    ReportRow row{Cell::Whole(desired), Cell::YesNo(best.has_value())};
    if (withFarEnd) {
        row.push_back(Cell::Text(FarEndKindName(farEnd.kind)));
        row.push_back(Cell::Whole(farEnd.clock));
        AddFarEnd(row, farEnd, desired, farSetting);
    }
    AddRegisters(row, best ? &best->settings : nullptr);
    if (!best) {
        row.insert(row.end(), 7, Cell::Empty());
    } else {
        const LinkMargin& margin = best->margin;
        row.push_back(Cell::Produced(ProducedRateOf(clock, best->settings)));
        row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
        row.push_back(margin.ratio ? Cell::RatioOf(*margin.ratio) : Cell::Empty());
        row.push_back(Cell::Judged(margin.towardsFarEnd));
        row.push_back(Cell::Judged(margin.fromFarEnd));
        row.push_back(Cell::Percentage(margin.marginPercent));
        row.push_back(Cell::Judged(margin.verdict));
    }
    report.rows.push_back(std::move(row));
}

std::string FarEndJson(const FarEndUart& farEnd, uint32_t desired,
                       const std::optional<FarEndSetting>& farSetting) {
    if (!farSetting) {
        return "null";
    }
    ReportRow row;
    AddFarEnd(row, farEnd, desired, farSetting);
    return "{\"kind\":" + JsonString(FarEndKindName(farEnd.kind)) +
           ",\"clock\":" + std::to_string(farEnd.clock) +
           ",\"registers\":" + FarEndRegistersJson(farEnd.kind, *farSetting) +
           ",\"produced\":" + CellJson(row[1]) + ",\"deviationPercent\":" + CellJson(row[2]) + "}";
}

namespace {

// The setting's columns of the timing reports, for audience.
std::vector<ReportColumn> TimingSettingColumns(Audience audience) {
    return {{"desired", "Desired Baudrate", audience},
            {"accepted", "Accepted", Audience::Machines},
            {"divisor", "Divisor Value", audience},
            {"timesClock", "Times Clock Value", audience},
            {"prescaler", "Clock Prescaler", audience},
            {"produced", "Exact Baudrate", audience},
            {"farEndProduced", "Far End Baudrate", audience},
            {"marginPercent", "Link Margin", audience},
            {"verdict", "Link Verdict", audience}};
}

}  // namespace

Report TimingSettingReport() {
    return {TimingSettingColumns(Audience::Everyone), {}};
}

Report TimingReport() {
    Report report{TimingSettingColumns(Audience::Machines), {}};
    report.columns.insert(report.columns.end(), {{"direction", "received"},
                                                 {"oversampling", "t"},
                                                 {"ratio", "q"},
                                                 {"bit", "bit"},
                                                 {"earliest", "earliest"},
                                                 {"latest", "latest"},
                                                 {"edgePercent", "edge"},
                                                 {"nearest", "nearest"}});
    return report;
}

bool AddTimingRows(Report& setting, Report& bits, uint32_t clock, uint32_t desired,
                   const std::optional<UartSettings>& settings, const LinkConditions& link) {
    ReportRow row{Cell::Whole(desired), Cell::YesNo(settings.has_value())};
    AddRegisters(row, settings ? &*settings : nullptr);
    const std::optional<LinkTiming> timing =
        settings ? TimeLink(clock, *settings, desired, link) : std::nullopt;
    if (settings && timing) {
        const LinkMargin margin = JudgeLink(clock, *settings, desired, link);
        row.push_back(Cell::Produced(ProducedRateOf(clock, *settings)));
        row.push_back(Cell::Produced(timing->farEndRate));
        row.push_back(Cell::Percentage(margin.marginPercent));
        row.push_back(Cell::Judged(margin.verdict));
    } else {
        row.push_back(settings ? Cell::Produced(ProducedRateOf(clock, *settings)) : Cell::Empty());
        row.insert(row.end(), 3, Cell::Empty());
    }
    setting.rows.push_back(row);
    if (!timing) {
        row.insert(row.end(), bits.columns.size() - row.size(), Cell::Empty());
        bits.rows.push_back(std::move(row));
        return false;
    }
    for (const DirectionTiming* direction : {&timing->towardsFarEnd, &timing->fromFarEnd}) {
        const char* received = direction == &timing->towardsFarEnd ? "there" : "here";
        for (size_t k = 0; k < direction->bits.size(); ++k) {
            const BitTiming& bit = direction->bits[k];
            ReportRow bitRow = row;
            bitRow.insert(bitRow.end(), {Cell::Text(received), Cell::Whole(direction->oversampling),
                                         Cell::RatioOf(direction->ratio), Cell::Text(bit.name),
                                         Cell::RatioOf(bit.earliest), Cell::RatioOf(bit.latest),
                                         Cell::Percentage(100 * bit.edgeDistance),
                                         Cell::YesNo(k == direction->nearest)});
            bits.rows.push_back(std::move(bitRow));
        }
    }
    return true;
}

std::vector<uint32_t> DefaultCrystalRates() {
    std::vector<uint32_t> rates;
    for (const uint32_t rate : StandardRates()) {
        if (rate <= 921600) {
            rates.push_back(rate);
        }
    }
    return rates;
}
