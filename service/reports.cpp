// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/reports.h"
#include "service/algorithm_survey.h"
#include "service/exhaustive_query.h"
#include "service/json_writer.h"
#include "service/number_text.h"
#include "service/standard_rates.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using Cell = ReportCell;
using Kind = CellKind;

// The widest texts of the columns' values, so that a table is laid out before its rows.
constexpr size_t kRateWidth = 10;      // a 32-bit rate or count: 4294967295
// Ten digits, the point and the two decimals that a rate which is not whole is shown with.
constexpr size_t kProducedWidth = 13;  // at most a quarter of a 32-bit clock: 1073741823.75
// A setting's deviation from the desired rate: within the window of a far end at most ten
// percent away, -11.100 %.
constexpr size_t kDeviationWidth = 9;
constexpr size_t kMarginWidth = 10;    // -100.000 %
constexpr size_t kToleranceWidth = 8;  // at most +6.667 % (five data bits, 16-fold)
constexpr size_t kRatioWidth = 8;      // 1.000000
constexpr size_t kShareWidth = 9;      // 100.000 %
constexpr size_t kVerdictWidth = 5;    // fails
constexpr size_t kFlagWidth = 3;       // yes
constexpr size_t kCountWidth = 7;      // a survey's count, at most 4500000
// A decoding against its nearest standard rate: a quarter of a 32-bit clock is 26743 % above
// 4000000, the highest.
constexpr size_t kDecodedPercentWidth = 12;

// The width a column needs when its greatest value is known only at run time: 250 takes three
// characters.
size_t DigitsOf(uint64_t value) {
    return WholeText(value).size();
}

// RateQueryResult uses 0 to say that there is no such rate, so it is shown as a missing value and
// not as a rate of 0.
ReportCell RateOrNone(uint32_t rate) {
    return rate != 0 ? Cell::Whole(rate) : Cell::Empty();
}

// The three registers in the window's hex formats under the headers given.
ReportColumns RegisterColumns(const std::string& prefix, const char* divisor,
                              const char* timesClock, const char* prescaler) {
    // An empty prefix gives "divisor", the prefix "best" gives "bestDivisor". This keeps the keys
    // apart in StandardRateReport, which has two sets of registers in one row; the headers are
    // passed in ready made.
    const auto key = [&prefix](const char* name, const char* capitalised) {
        return prefix.empty() ? std::string(name) : prefix + capitalised;
    };
    return {{key("divisor", "Divisor"), divisor, Kind::Register, 4},
            {key("timesClock", "TimesClock"), timesClock, Kind::Register, 2},
            {key("prescaler", "Prescaler"), prescaler, Kind::Register, 2}};
}

// The registers' cells, or none.
void AddRegisters(ReportRow& row, const UartSettings* settings) {
    if (settings == nullptr) {
        // The number of empty cells is taken from the column list itself, so this branch follows
        // when a register column is added; the pushes below must then be extended by hand.
        row.insert(row.end(), RegisterColumns("", "", "", "").size(), Cell::Empty());
        return;
    }
    // Same order as RegisterColumns. CheckRow cannot notice a swap here, because all three cells
    // are registers.
    row.push_back(Cell::Hex(settings->divisor, 4));
    row.push_back(Cell::Hex(settings->timesClock, 2));
    row.push_back(Cell::Hex(settings->prescaler, 2));
}

// A setting's exact produced rate, deviation, margin and verdict ("best": bestProduced).
ReportColumns JudgementColumns(const std::string& prefix) {
    // Without a prefix the keys begin in lower case and the headers stand alone. With "best" the
    // first column has the key "bestProduced" and the header "best produced".
    if (prefix.empty()) {
        return {{"produced", "produced", Kind::Rate, kProducedWidth},
                {"deviationPercent", "deviation", Kind::Deviation, kDeviationWidth},
                {"marginPercent", "margin", Kind::Percent, kMarginWidth},
                {"verdict", "verdict", Kind::Verdict, kVerdictWidth}};
    }
    return {{prefix + "Produced", prefix + " produced", Kind::Rate, kProducedWidth},
            {prefix + "DeviationPercent", prefix + " deviation", Kind::Deviation, kDeviationWidth},
            {prefix + "MarginPercent", prefix + " margin", Kind::Percent, kMarginWidth},
            {prefix + "Verdict", prefix + " verdict", Kind::Verdict, kVerdictWidth}};
}

// The cells of JudgementColumns, or none.
void AddJudgement(ReportRow& row, uint32_t clock, const UartSettings* settings,
                  const LinkMargin* margin) {
    // Both pointers are needed: the settings give the produced rate, the margin gives the rest. If
    // either is missing, the whole group is left empty, with its length taken from
    // JudgementColumns.
    if (settings == nullptr || margin == nullptr) {
        row.insert(row.end(), JudgementColumns("").size(), Cell::Empty());
        return;
    }
    row.push_back(Cell::Produced(ProducedRateOf(clock, *settings)));
    row.push_back(Cell::Deviation(margin->errorNumerator, margin->errorDenominator));
    // A setting that was not judged still shows its rate and deviation; only the margin and the
    // verdict stay empty, so that no unjudged value looks like a result.
    row.push_back(margin->judged ? Cell::MarginOf(*margin) : Cell::Empty());
    row.push_back(margin->judged ? Cell::Judged(margin->verdict) : Cell::Empty());
}

// A far end's registers (as text), exact rate and deviation from desired.
struct FarEndCells {
    // Each cell starts as none, so a default-made FarEndCells already stands for a far end without
    // a setting.
    ReportCell registers;
    ReportCell produced;
    ReportCell deviation;
};

FarEndCells FarEndOf(const FarEndUart& farEnd, uint32_t desired,
                     const std::optional<FarEndSetting>& setting) {
    if (!setting) {
        return {};
    }
    const ProducedRate& rate = setting->produced;
    // (N - b D) / (b D): N below 2^35, b D below 2^60.
    const uint64_t target = uint64_t{desired} * rate.denominator;
    // Both terms are made signed before they are subtracted, so a far end that is too slow gives a
    // negative deviation. For 2000000 / 17 against 115200 the target is 1958400, the difference
    // 41600, and the cell reads +2.124 %.
    return {Cell::Text(FarEndRegistersText(farEnd.kind, *setting)), Cell::Produced(rate),
            Cell::Deviation(static_cast<int64_t>(rate.numerator) - static_cast<int64_t>(target),
                            target)};
}

ReportColumns FarEndColumns(const char* registers, const char* produced, const char* deviation,
                            size_t registersWidest) {
    // The keys are fixed and only the headers differ between reports, so machines find the far end
    // under the same names everywhere these columns are used.
    return {{"farEndRegisters", registers, Kind::Word, registersWidest},
            {"farEndProduced", produced, Kind::Rate, kProducedWidth},
            {"farEndDeviationPercent", deviation, Kind::Deviation, kDeviationWidth}};
}

void AddFarEnd(ReportRow& row, const FarEndCells& cells) {
    // The order is that of FarEndColumns.
    row.insert(row.end(), {cells.registers, cells.produced, cells.deviation});
}

// A far-end UART as lines or columns of its own: its kind, clock, registers, exact rate,
// deviation and whether it works only as a pair (IsPairOnly).
ReportColumns FarEndUartColumns(Audience audience, FarEndHeaders headers = FarEndHeaders::Lines) {
    ReportColumns columns{{"farEndKind", "Far End", Kind::Word, 8, audience},  // 16x-frac
                          {"farEndClock", "Far End Clock", Kind::Number, kRateWidth, audience}};
    // Each column is copied, because FarEndColumns knows no audience and it has to be set here
    // afterwards.
    for (ReportColumn column : FarEndColumns("Far End Registers", "Far End Baudrate",
                                             "Far End Deviation", FarEndRegistersWidest())) {
        column.audience = audience;
        columns.push_back(column);
    }
    columns.push_back({"pairOnly", "Pair Only", Kind::Flag, kFlagWidth, audience});
    // Only the headers change, "Far End Clock" to "far end clock"; the keys stay the same, so CSV
    // and JSON do not depend on the header style.
    if (headers == FarEndHeaders::Table) {
        // ASCII, whatever the locale: std::tolower would follow it.
        for (ReportColumn& column : columns) {
            for (char& c : column.header) {
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
    }
    return columns;
}

// IsPairOnly as a cell: none when the far end does not produce the rate.
ReportCell PairOnly(const LinkConditions& link, uint32_t desired,
                    const std::optional<FarEndSetting>& setting) {
    // The setting is read only when there is one.
    return setting ? Cell::YesNo(IsPairOnly(link.frame, desired, *setting)) : Cell::Empty();
}

// The far-end UART of link.
void AddFarEndUart(ReportRow& row, const LinkConditions& link, uint32_t desired,
                   const std::optional<FarEndSetting>& setting) {
    // Needs link.farEndUart to be set, as it is read without a test. Kind and clock are written
    // even when the far end has no setting for the rate; the four cells after them are then none.
    // The order is that of FarEndUartColumns.
    row.push_back(Cell::Text(FarEndKindName(link.farEndUart->kind)));
    row.push_back(Cell::Whole(link.farEndUart->clock));
    AddFarEnd(row, FarEndOf(*link.farEndUart, desired, setting));
    row.push_back(PairOnly(link, desired, setting));
}

// The prescaler in eighths as the factor it divides by, e.g. 9 as 1.125.
std::string PrescalerFactor(uint8_t prescaler) {
    // Three decimals lose nothing, since an eighth is 0.125: the greatest prescaler, 255, gives
    // 31.875.
    return FractionText(prescaler, 8, 3);
}

void Append(ReportColumns& columns, const ReportColumns& more) {
    // The two lists must be different objects, because a vector may not insert a range of its own
    // elements.
    columns.insert(columns.end(), more.begin(), more.end());
}

// Where columns go in after the column keyed after.
std::ptrdiff_t PlaceAfter(const ReportColumns& columns, const std::string& after) {
    // The column must exist: a key that is not found gives the size plus one, which is no valid
    // place to insert. With "desired" as the first column the result is 1, and the same index
    // serves the columns and the cells of each row.
    return std::find_if(columns.begin(), columns.end(),
                        [&after](const ReportColumn& c) { return c.key == after; }) -
           columns.begin() + 1;
}

// Whether the far end is a percentage, whose receiver's sampling the reports state.
bool StatesFarEndSampling(const LinkConditions& link) {
    // A far-end UART takes precedence when both are set, so a report does not get the UART's
    // columns and the sampling together.
    return link.farEndPpm && !link.farEndUart;
}

}  // namespace

Report QueryReport() {
    // People can tell acceptance from whether an exact rate is shown, so the flag is for machines
    // only. The exact rate is a whole number here, as GetExactBaudRate divides integers;
    // ExhaustiveReport keeps it as a fraction.
    Report report{{{"desired", "Desired Baudrate", Kind::Number, kRateWidth},
                   {"accepted", "Accepted", Kind::Flag, kFlagWidth, Audience::Machines},
                   {"exactRate", "Exact Baudrate", Kind::Number, kRateWidth}},
                  {}};
    Append(report.columns,
           RegisterColumns("", "Divisor Value", "Times Clock Value", "Clock Prescaler"));
    Append(report.columns,
           {{"nextHigherRate", "Next Higher Possible Baudrate", Kind::Number, kRateWidth},
            {"nextLowerRate", "Next Lower Possible Baudrate", Kind::Number, kRateWidth}});
    return report;
}

void AddQueryRow(Report& report, uint32_t desired, const RateQueryResult& result) {
    // The settings are shown only with an exact rate, as the window shows them.
    const UartSettings settings{result.divisor, result.timesClock, result.prescaler};
    // The cells follow the column order of QueryReport; Report::Add checks their number and kinds,
    // but not whether two rates have been swapped.
    ReportRow row{Cell::Whole(desired), Cell::YesNo(result.accepted != 0),
                  RateOrNone(result.exactRate)};
    // The result's registers cannot be trusted to belong to the desired rate when it was refused:
    // QueryBaudRate passes the same fields to its neighbour searches, which may leave a
    // neighbour's settings in them.
    AddRegisters(row, result.exactRate != 0 ? &settings : nullptr);
    // An accepted query leaves both neighbours at 0, so these two cells are empty then.
    row.push_back(RateOrNone(result.nextHigherRate));
    row.push_back(RateOrNone(result.nextLowerRate));
    report.Add(std::move(row));
}

namespace {

ReportColumns ExhaustiveJudgementColumns() {
    // Listed once for two uses: ExhaustiveReport takes the columns, and AddExhaustiveRow counts
    // them to fill the gap of an unreachable rate.
    return {{"exactRate", "Exact Baudrate", Kind::Rate, kProducedWidth},
            {"deviationPercent", "Deviation", Kind::Deviation, kDeviationWidth},
            {"marginPercent", "Link Margin", Kind::Percent, kMarginWidth},
            {"verdict", "Link Verdict", Kind::Verdict, kVerdictWidth}};
}

}  // namespace

Report ExhaustiveReport() {
    // Reachability is shown to people too, unlike the flag in QueryReport.
    Report report{{{"desired", "Desired Baudrate", Kind::Number, kRateWidth},
                   {"accepted", "Reachable", Kind::Flag, kFlagWidth}},
                  {}};
    Append(report.columns, ExhaustiveJudgementColumns());
    Append(report.columns,
           RegisterColumns("", "Divisor Value", "Times Clock Value", "Clock Prescaler"));
    Append(report.columns,
           {{"nextHigherRate", "Next Higher Possible Baudrate", Kind::Number, kRateWidth},
            {"nextLowerRate", "Next Lower Possible Baudrate", Kind::Number, kRateWidth}});
    return report;
}

void AddExhaustiveRow(Report& report, uint32_t clock, uint32_t desired,
                      const ExhaustiveQueryResult& result, const LinkConditions& link) {
    const bool found = result.accepted;
    // Worked out before found is looked at, but its values go into the row only when a setting was
    // found.
    const LinkMargin margin = JudgeLink(clock, result.best, desired, link);
    ReportRow row{Cell::Whole(desired), Cell::YesNo(found)};
    if (found) {
        row.push_back(Cell::Produced(ProducedRateOf(clock, result.best)));
        row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
        row.push_back(Cell::MarginOf(margin));
        row.push_back(Cell::Judged(margin.verdict));
    } else {
        // As many empty cells as the branch above pushes, so the registers and neighbours after
        // them stay in their columns.
        row.insert(row.end(), ExhaustiveJudgementColumns().size(), Cell::Empty());
    }
    AddRegisters(row, found ? &result.best : nullptr);
    row.push_back(RateOrNone(result.nextHigherRate));
    row.push_back(RateOrNone(result.nextLowerRate));
    report.Add(std::move(row));
}

Report SettingsReport() {
    // The decimal columns beside the registers are for people only, because a register is already
    // written as a plain number for machines. Their headers repeat, but their keys must differ.
    // AddSettingsRows fills the columns in this order.
    return {{{"desired", "desired", Kind::Number, kRateWidth, Audience::Machines},
             {"rank", "rank", Kind::Number, 6},  // at most 100000
             {"divisor", "div", Kind::Register, 4},
             {"divisorDecimal", "(dec)", Kind::Number, 5, Audience::People},
             {"timesClock", "tc", Kind::Register, 2},
             {"timesClockDecimal", "(dec)", Kind::Number, 2, Audience::People},
             {"prescaler", "ps", Kind::Register, 2},
             {"prescalerDecimal", "(dec)", Kind::Number, 3, Audience::People},
             {"prescalerFactor", "factor", Kind::Word, 7, Audience::People},  // x31.875
             {"produced", "produced", Kind::Rate, kProducedWidth},
             {"deviationPercent", "deviation", Kind::Deviation, kDeviationWidth},
             {"tolerancePercent", "tolerance", Kind::Percent, kToleranceWidth},
             {"marginPercent", "margin", Kind::Percent, kMarginWidth},
             {"verdict", "verdict", Kind::Verdict, kVerdictWidth},
             {"calculator", "calculator", Kind::Flag, kFlagWidth}},
            {}};
}

void AddSettingsRows(Report& report, uint32_t clock, uint32_t desired,
                     const std::vector<UartSettings>& ranked, const LinkConditions& link,
                     const std::optional<UartSettings>& calculatorChoice) {
    // The rank is just the place in ranked, counted from 1, so the caller must pass the settings
    // already in order.
    uint64_t rank = 0;
    for (const UartSettings& s : ranked) {
        const LinkMargin margin = JudgeLink(clock, s, desired, link);
        // The last cell compares with an optional: when the calculator has no choice, it equals no
        // setting and each row says no. The tolerance has no exact fraction beside it and is shown
        // from the double.
        report.Add({Cell::Whole(desired), Cell::Whole(++rank), Cell::Hex(s.divisor, 4),
                    Cell::Whole(s.divisor), Cell::Hex(s.timesClock, 2), Cell::Whole(s.timesClock),
                    Cell::Hex(s.prescaler, 2), Cell::Whole(s.prescaler),
                    Cell::Text("x" + PrescalerFactor(s.prescaler)),
                    Cell::Produced(ProducedRateOf(clock, s)),
                    Cell::Deviation(margin.errorNumerator, margin.errorDenominator),
                    Cell::Percentage(margin.tolerancePercent), Cell::MarginOf(margin),
                    Cell::Judged(margin.verdict), Cell::YesNo(calculatorChoice == s)});
    }
}

Report RankingHeadReport(uint32_t desired, const LinkConditions& link,
                         const std::optional<FarEndSetting>& farEnd) {
    Report report{{{"desired", "Desired Baudrate", Kind::Number, kRateWidth}}, {}};
    report.Add({Cell::Whole(desired)});
    // Both additions go in right after the desired rate, and at most one of them has an effect:
    // the sampling line is left out when there is a far-end UART. With neither, the report keeps
    // its single column.
    return WithFarEndSamplingLine(
        WithFarEndUart(std::move(report), "desired", Audience::Everyone, link, desired, farEnd),
        "desired", link);
}

Report WithFarEndUart(Report report, const std::string& after, Audience audience,
                      const LinkConditions& link, uint32_t desired,
                      const std::optional<FarEndSetting>& farEnd, FarEndHeaders headers) {
    // Without a far-end UART the report comes back unchanged, so callers need not test for one.
    if (!link.farEndUart) {
        return report;
    }
    // Found before the insertion and used for the rows too, which works because each row has one
    // cell per column.
    const std::ptrdiff_t at = PlaceAfter(report.columns, after);
    const ReportColumns columns = FarEndUartColumns(audience, headers);
    report.columns.insert(report.columns.begin() + at, columns.begin(), columns.end());
    ReportRow cells;
    // Built once and copied into each row, so all rows of the report must be about the one desired
    // rate given.
    AddFarEndUart(cells, link, desired, farEnd);
    for (ReportRow& row : report.rows) {
        // The rows are changed in place and not checked again, so the cells must match
        // FarEndUartColumns in number and order.
        row.insert(row.begin() + at, cells.begin(), cells.end());
    }
    return report;
}

CoverageCounts CountCoverage() {
    CoverageCounts counts;
    // Taken from the module variables and not from the UART object, so g_crystalHz and
    // g_clockScale must hold the wanted clock before the call.
    counts.clock = GetModuleClock();
    // The rates from 1 up to just below a quarter of the clock: 14745600 gives 3686399. The test
    // keeps the unsigned subtraction from wrapping round when the clock is below 4.
    counts.rates = counts.clock / 4 > 0 ? counts.clock / 4 - 1 : 0;
    const CoverageRateCounts all = CountCoverageRates(counts.clock, counts.clock / 4);
    counts.legacy = all.legacy;
    counts.current = all.current;
    counts.exhaustive = all.reachable;
    return counts;
}

Report CoverageReport(const CoverageCounts& counts) {
    Report report{{{"clock", "Clock", Kind::Number, kRateWidth},
                   {"rates", "Rates", Kind::Number, kRateWidth},
                   {"legacy", "Legacy algorithm", Kind::Number, kRateWidth},
                   {"legacyShare", "Legacy share", Kind::Share, kShareWidth},
                   {"current", "Current search", Kind::Number, kRateWidth},
                   {"currentShare", "Current share", Kind::Share, kShareWidth},
                   {"exhaustive", "Exhaustive search", Kind::Number, kRateWidth},
                   {"exhaustiveShare", "Exhaustive share", Kind::Share, kShareWidth}},
                  {}};
    // The three shares have the same whole, so they can be compared with one another. With no
    // rates at all, Cell::Share turns them into missing values.
    report.Add({Cell::Whole(counts.clock), Cell::Whole(counts.rates), Cell::Whole(counts.legacy),
                Cell::Share(counts.legacy, counts.rates), Cell::Whole(counts.current),
                Cell::Share(counts.current, counts.rates), Cell::Whole(counts.exhaustive),
                Cell::Share(counts.exhaustive, counts.rates)});
    return report;
}

Report SurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current) {
    Report report{{{"algorithm", "algorithm", Kind::Word, 7},  // current
                   {"attemptedRates", "attempted", Kind::Number, kCountWidth},
                   {"possibleRates", "possible", Kind::Number, kCountWidth},
                   {"averageTcr", "average TCR", Kind::Number, 2}},
                  {}};
    // Thirteen columns, tcr4 to tcr16. The loop that fills the rows must run over the same range,
    // or Report::Add refuses them.
    for (uint32_t t = 4; t <= 16; ++t) {
        report.columns.push_back(
            {"tcr" + std::to_string(t), "TCR " + std::to_string(t), Kind::Number, kCountWidth});
    }
    const auto add = [&report](const char* name, const AlgorithmStats& stats) {
        ReportRow row{Cell::Text(name), Cell::Whole(stats.attemptedRates),
                      Cell::Whole(stats.possibleRates), Cell::Whole(stats.averageTcr)};
        for (uint32_t t = 4; t <= 16; ++t) {
            // The counts are stored from index 0 for 1, so the column tcr4 reads tcrCounts[3] and
            // tcr16 reads tcrCounts[15].
            row.push_back(Cell::Whole(stats.tcrCounts[t - 1]));
        }
        report.Add(std::move(row));
    };
    add("legacy", legacy);
    add("current", current);
    return report;
}

Report StandardRateReport(uint32_t clock, const std::vector<StandardRateRow>& rows,
                          const std::optional<FarEndUart>& farEnd) {
    Report report{{{"rate", "rate", Kind::Number, kRateWidth}}, {}};
    // The same test decides about the far end's cells in the row loop below; the two must agree,
    // or the rows do not fit the columns.
    if (farEnd) {
        Append(report.columns, FarEndColumns("far end", "far produced", "far deviation",
                                             FarEndRegistersWidest(farEnd->kind)));
    }
    report.columns.push_back({"accepted", "calculator", Kind::Flag, kFlagWidth});
    Append(report.columns, RegisterColumns("", "div", "tc", "ps"));
    Append(report.columns, JudgementColumns(""));
    // Widens the calculator's verdict column for the remark that can stand there. It has to come
    // before the best setting's columns are added, as back() would then be another column.
    report.columns.back().widest = std::string_view(kAboveBound).size();
    Append(report.columns, RegisterColumns("best", "best div", "best tc", "best ps"));
    Append(report.columns, JudgementColumns("best"));
    for (const StandardRateRow& rate : rows) {
        ReportRow row{Cell::Whole(rate.rate)};
        if (farEnd) {
            AddFarEnd(row, FarEndOf(*farEnd, rate.rate, rate.farEnd));
        }
        row.push_back(Cell::YesNo(rate.calculator.has_value()));
        // The order is that of the columns: first the calculator's setting, then the best one.
        for (const std::optional<LinkSetting>* setting : {&rate.calculator, &rate.best}) {
            // A missing setting becomes a null pointer, which AddRegisters and AddJudgement answer
            // with empty cells. The pointers refer into rows and hold for as long as it is
            // unchanged.
            const UartSettings* settings = *setting ? &(*setting)->settings : nullptr;
            AddRegisters(row, settings);
            AddJudgement(row, clock, settings, *setting ? &(*setting)->margin : nullptr);
            // The verdict is the last cell AddJudgement pushed, so back() is the right one only at
            // this point. CheckRow lets a word stand in a verdict's column.
            if (rate.aboveBound && setting == &rate.calculator) {
                row.back() = Cell::Text(kAboveBound);  // the verdict's place says why
            }
        }
        report.Add(std::move(row));
    }
    return report;
}

Report DecodeReport(uint32_t clock, const DecodedRow& decoded) {
    Report report{RegisterColumns("", "div", "tc", "ps"), {}};
    // Any registers can be decoded, so the produced rate may lie far from every standard rate;
    // deviation and margin therefore get wider columns than in the other reports.
    Append(report.columns,
           {{"produced", "produced", Kind::Rate, kProducedWidth},
            {"nearestStandardRate", "nearest standard", Kind::Number, kRateWidth},
            {"deviationPercent", "deviation", Kind::Deviation, kDecodedPercentWidth},
            {"tolerancePercent", "tolerance", Kind::Percent, kToleranceWidth},
            {"marginPercent", "margin", Kind::Percent, kDecodedPercentWidth},
            {"verdict", "verdict", Kind::Verdict, kVerdictWidth}});
    const LinkMargin& margin = decoded.margin;
    ReportRow row;
    // The settings are given, not searched for, so the registers are filled in each time and the
    // report has exactly one row.
    AddRegisters(row, &decoded.settings);
    row.push_back(Cell::Produced(ProducedRateOf(clock, decoded.settings)));
    row.push_back(Cell::Whole(decoded.nearestStandardRate));
    row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
    row.push_back(Cell::Percentage(margin.tolerancePercent));
    row.push_back(Cell::MarginOf(margin));
    row.push_back(Cell::Judged(margin.verdict));
    report.Add(std::move(row));
    return report;
}

Report WithFarEndSampling(Report report, const LinkConditions& link) {
    if (!StatesFarEndSampling(link)) {
        return report;
    }
    // Added as the last column and as a plain number, for people and machines alike.
    // WithFarEndSamplingLine gives the form with a label, for people only.
    report.columns.push_back({"farEndSampling", "far sampling", Kind::Number, 2});
    for (ReportRow& row : report.rows) {
        row.push_back(Cell::Whole(link.farEndSampling));
    }
    return report;
}

namespace {

// The far end's sampling for people: "16x".
ReportColumn FarEndSamplingColumn() {
    // Uses the key of the column in WithFarEndSampling, but as a word with its "x"; being for
    // people only, it does not appear in CSV or JSON.
    return {"farEndSampling", "Far End Sampling", Kind::Word, 3, Audience::People};
}

ReportCell FarEndSamplingCell(const LinkConditions& link) {
    return Cell::Text(WholeText(link.farEndSampling) + "x");
}

}  // namespace

Report WithFarEndSamplingLine(Report report, const std::string& after, const LinkConditions& link) {
    if (!StatesFarEndSampling(link)) {
        return report;
    }
    // The place is looked up before the column goes in, and the rows take their cell at the same
    // index.
    const std::ptrdiff_t at = PlaceAfter(report.columns, after);
    report.columns.insert(report.columns.begin() + at, FarEndSamplingColumn());
    for (ReportRow& row : report.rows) {
        row.insert(row.begin() + at, FarEndSamplingCell(link));
    }
    return report;
}

std::string FarEndSamplingText(const LinkConditions& link) {
    if (!StatesFarEndSampling(link)) {
        return {};
    }
    // A report of one cell is rendered to get the text, so the line has the form of all other
    // lines: "Far End Sampling : 16x" and a line end.
    Report line{{FarEndSamplingColumn()}, {}};
    line.Add({FarEndSamplingCell(link)});
    return RenderLines(line);
}

Report CrystalReport(const std::vector<CrystalScore>& scores, size_t rateCount, size_t top) {
    // Counts of rates are at most rateCount; the ranks at most the rows shown.
    const size_t counts = DigitsOf(rateCount);
    // The rank column is sized by the rows that will be shown: 250 scores with a top of 20 need
    // two digits. The number of rates is repeated in each row, so that passes can be read against
    // it.
    Report report{
        {{"rank", "rank", Kind::Number, DigitsOf(std::min(scores.size(), top))},
         {"crystalHz", "crystal Hz", Kind::Number, kRateWidth},
         {"clock", "clock", Kind::Number, kRateWidth},
         {"passes", "passes", Kind::Number, counts},
         {"rates", "of", Kind::Number, counts},
         {"exactRates", "exact", Kind::Number, counts},
         {"worstRate", "worst rate", Kind::Number, kRateWidth},
         {"worstMarginPercent", "worst margin", Kind::Percent, kMarginWidth},
         {"worstVerdict", "verdict", Kind::Verdict, kVerdictWidth},
         {"calculatorPasses", "calculator passes", Kind::Number, counts},
         {"calculatorWorstMarginPercent", "calculator worst margin", Kind::Percent, kMarginWidth}},
        {}};
    // Stops at the end of the scores or after top rows, whichever comes first; a top of 0 gives
    // the columns alone. The scores are taken in the order given, so they must already be ranked.
    for (size_t i = 0; i < scores.size() && i < top; ++i) {
        const CrystalScore& s = scores[i];
        // The margins and the calculator's count are optional and become missing values when
        // absent, so that they are not mistaken for a margin or a count of 0.
        report.Add(
            {Cell::Whole(i + 1), Cell::Whole(s.crystalHz), Cell::Whole(s.clock),
             Cell::Whole(s.passes), Cell::Whole(rateCount), Cell::Whole(s.exact),
             Cell::Whole(s.worstRate),
             s.worstMargin ? Cell::Percentage(*s.worstMargin, s.worstMarginExact) : Cell::Empty(),
             Cell::Judged(s.worstVerdict),
             s.calculatorPasses ? Cell::Whole(*s.calculatorPasses) : Cell::Empty(),
             s.calculatorWorstMargin
                 ? Cell::Percentage(*s.calculatorWorstMargin, s.calculatorWorstMarginExact)
                 : Cell::Empty()});
    }
    return report;
}

namespace {

// This end's setting against the far end, all of them or none.
ReportColumns PairJudgementColumns() {
    // Seven columns that stand or fall together: AddPairRow fills them in this order, or uses the
    // length of this list to leave them all empty.
    return {{"produced", "Exact Baudrate", Kind::Rate, kProducedWidth},
            {"deviationPercent", "Deviation", Kind::Deviation, kDeviationWidth},
            {"ratio", "Ratio To Far End", Kind::Ratio, kRatioWidth},
            {"towardsFarEnd", "Received There", Kind::Verdict, kVerdictWidth},
            {"fromFarEnd", "Received Here", Kind::Verdict, kVerdictWidth},
            {"marginPercent", "Link Margin", Kind::Percent, kMarginWidth},
            {"verdict", "Link Verdict", Kind::Verdict, kVerdictWidth}};
}

}  // namespace

Report PairReport(bool withFarEnd) {
    Report report{{{"desired", "Desired Baudrate", Kind::Number, kRateWidth},
                   {"accepted", "Accepted", Kind::Flag, kFlagWidth, Audience::Machines}},
                  {}};
    // AddPairRow must be given the same withFarEnd as this call; otherwise its rows have another
    // number of cells and Report::Add throws.
    if (withFarEnd) {
        Append(report.columns, FarEndUartColumns(Audience::Everyone));
    }
    Append(report.columns,
           RegisterColumns("", "Divisor Value", "Times Clock Value", "Clock Prescaler"));
    Append(report.columns, PairJudgementColumns());
    return report;
}

void AddPairRow(Report& report, bool withFarEnd, uint32_t clock, uint32_t desired,
                const LinkConditions& link, const std::optional<FarEndSetting>& farSetting,
                const std::optional<LinkSetting>& best) {
    // Accepted means here that a best setting was found, whether or not the far end has a setting
    // of its own for the rate.
    ReportRow row{Cell::Whole(desired), Cell::YesNo(best.has_value())};
    if (withFarEnd) {
        // Reads link.farEndUart, so withFarEnd may be true only when the link has one.
        AddFarEndUart(row, link, desired, farSetting);
    }
    AddRegisters(row, best ? &best->settings : nullptr);
    if (!best) {
        row.insert(row.end(), PairJudgementColumns().size(), Cell::Empty());
    } else {
        const LinkMargin& margin = best->margin;
        row.push_back(Cell::Produced(ProducedRateOf(clock, best->settings)));
        row.push_back(Cell::Deviation(margin.errorNumerator, margin.errorDenominator));
        // The ratio can be missing although a setting was found; the other cells of the group are
        // filled all the same.
        row.push_back(margin.ratio ? Cell::RatioOf(*margin.ratio) : Cell::Empty());
        // One verdict for each direction comes before the verdict on the whole link, so a reader
        // can see which side limits it. CheckRow cannot tell these verdicts apart, so their order
        // matters.
        row.push_back(Cell::Judged(margin.towardsFarEnd));
        row.push_back(Cell::Judged(margin.fromFarEnd));
        row.push_back(Cell::MarginOf(margin));
        row.push_back(Cell::Judged(margin.verdict));
    }
    report.Add(std::move(row));
}

void WriteFarEnd(CJsonWriter& json, const LinkConditions& link, uint32_t desired,
                 const std::optional<FarEndSetting>& farSetting) {
    // Writes one JSON value, null or an object, so the caller must have written the key already.
    // Null says that the far end has no setting for this rate.
    if (!farSetting) {
        json.Null();
        return;
    }
    const FarEndUart& farEnd = *link.farEndUart;
    // The cells are those the tables use, so the numbers in JSON match the other outputs.
    const FarEndCells cells = FarEndOf(farEnd, desired, farSetting);
    json.BeginObject().Key("kind").String(FarEndKindName(farEnd.kind));
    json.Key("clock").Whole(farEnd.clock).Key("registers");
    WriteFarEndRegisters(json, farEnd.kind, *farSetting);
    // Key returns the writer, which then takes the cell as the value belonging to that key; the
    // call order within the line matters.
    WriteCell(json.Key("produced"), cells.produced);
    WriteCell(json.Key("deviationPercent"), cells.deviation);
    WriteCell(json.Key("pairOnly"), PairOnly(link, desired, farSetting));
    json.EndObject();
}

namespace {

// The setting's columns of the timing reports, for audience.
std::vector<ReportColumn> TimingSettingColumns(Audience audience) {
    // The accepted flag is for machines whatever audience is asked for. TimingSettingReport and
    // TimingReport both begin with this list, which lets AddTimingRows use one row as the start of
    // both.
    ReportColumns columns{{"desired", "Desired Baudrate", Kind::Number, kRateWidth, audience},
                          {"accepted", "Accepted", Kind::Flag, kFlagWidth, Audience::Machines}};
    for (ReportColumn column :
         RegisterColumns("", "Divisor Value", "Times Clock Value", "Clock Prescaler")) {
        column.audience = audience;
        columns.push_back(column);
    }
    Append(columns, {{"produced", "Exact Baudrate", Kind::Rate, kProducedWidth, audience},
                     {"farEndProduced", "Far End Baudrate", Kind::Rate, kProducedWidth, audience},
                     {"marginPercent", "Link Margin", Kind::Percent, kMarginWidth, audience},
                     {"verdict", "Link Verdict", Kind::Verdict, kVerdictWidth, audience}});
    return columns;
}

}  // namespace

Report TimingSettingReport() {
    // Shown to everyone, since here the setting itself is the content of the report.
    return {TimingSettingColumns(Audience::Everyone), {}};
}

Report TimingReport() {
    // The setting's columns go to machines only: a table of bits does not repeat them on each
    // line, while each CSV or JSON row is complete in itself.
    Report report{TimingSettingColumns(Audience::Machines), {}};
    // Positions in a bit from 0 to about 1, the edge's distance within a bit.
    Append(report.columns, {{"direction", "received", Kind::Word, 5},  // there
                            {"oversampling", "t", Kind::Number, 2},
                            {"ratio", "q", Kind::Ratio, kRatioWidth},
                            {"bit", "bit", Kind::Word, 4},  // Stop
                            {"earliest", "earliest", Kind::Ratio, kRatioWidth},
                            {"latest", "latest", Kind::Ratio, kRatioWidth},
                            {"edgePercent", "edge", Kind::Percent, kMarginWidth},
                            {"nearest", "nearest", Kind::Flag, kFlagWidth}});
    return report;
}

// Needs the reports made by TimingSettingReport and TimingReport, since it relies on bits
// beginning with the columns of setting. Setting always gets one row; bits gets one per bit and
// direction, or a single row without timing. The result tells whether there was a timing.
bool AddTimingRows(Report& setting, Report& bits, uint32_t clock, uint32_t desired,
                   const std::optional<UartSettings>& settings, const LinkConditions& link) {
    ReportRow row{Cell::Whole(desired), Cell::YesNo(settings.has_value())};
    AddRegisters(row, settings ? &*settings : nullptr);
    const std::optional<LinkTiming> timing =
        settings ? TimeLink(clock, *settings, desired, link) : std::nullopt;
    // A timing exists only with settings, but settings may come without a timing, so the other
    // branch has to cope with both cases.
    if (settings && timing) {
        const LinkMargin margin = JudgeLink(clock, *settings, desired, link);
        row.push_back(Cell::Produced(ProducedRateOf(clock, *settings)));
        row.push_back(Cell::Produced(timing->farEndRate));
        row.push_back(Cell::MarginOf(margin));
        row.push_back(Cell::Judged(margin.verdict));
    } else {
        // The rate of this end is still known when only the timing is missing; resize then fills
        // the far end's rate, the margin and the verdict with empty cells.
        row.push_back(settings ? Cell::Produced(ProducedRateOf(clock, *settings)) : Cell::Empty());
        row.resize(setting.columns.size(), Cell::Empty());
    }
    // Added as a copy, because the row is used again below as the beginning of the rows for bits.
    setting.Add(row);
    if (!timing) {
        // Keeps the refused rate in the machine output: the setting's cells stay and the bit
        // columns after them are empty.
        row.resize(bits.columns.size(), Cell::Empty());
        bits.Add(std::move(row));
        return false;
    }
    for (const DirectionTiming* direction : {&timing->towardsFarEnd, &timing->fromFarEnd}) {
        // The direction is recognised by its address: "there" when the far end receives, "here"
        // when this end does.
        const char* received = direction == &timing->towardsFarEnd ? "there" : "here";
        for (size_t k = 0; k < direction->bits.size(); ++k) {
            const BitTiming& bit = direction->bits[k];
            // Each bit starts from a fresh copy of the setting's cells, so nothing of the bit
            // before it remains.
            ReportRow bitRow = row;
            // The edge's distance is a fraction of a bit and is turned into percent here: 0.25
            // reads +25.000 %. At most one bit in each direction is marked as the nearest.
            bitRow.insert(bitRow.end(), {Cell::Text(received), Cell::Whole(direction->oversampling),
                                         Cell::RatioOf(direction->ratio), Cell::Text(bit.name),
                                         Cell::RatioOf(bit.earliest), Cell::RatioOf(bit.latest),
                                         Cell::Percentage(100 * bit.edgeDistance),
                                         Cell::YesNo(k == direction->nearest)});
            bits.Add(std::move(bitRow));
        }
    }
    return true;
}

std::string LeftOutCrystalsText(size_t leftOut, int32_t clockScale) {
    // An empty text when no crystal was left out, so callers can add the result without a test.
    if (leftOut == 0) {
        return {};
    }
    // |scale|, negated on the unsigned value (an intended wrap-around for a negative scale).
    const auto magnitude =
        clockScale < 0 ? 0 - static_cast<uint32_t>(clockScale) : static_cast<uint32_t>(clockScale);
    // The sign is written apart from the magnitude, because WholeText takes unsigned values only:
    // -3 gives "-" and 3. The lowest scale works too, as its magnitude 2147483648 fits in 32
    // unsigned bits.
    return WholeText(leftOut) + " crystals left out: their clock at scale " +
           (clockScale < 0 ? "-" : "") + WholeText(magnitude) + " is out of range";
}

std::vector<uint32_t> DefaultCrystalRates() {
    std::vector<uint32_t> rates;
    for (const uint32_t rate : StandardRates()) {
        // The limit is inclusive, so 921600 itself is kept, and the rates stay in the order in
        // which StandardRates gives them.
        if (rate <= 921600) {
            rates.push_back(rate);
        }
    }
    return rates;
}
