// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/link_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "model/exhaustive_search.h"
#include "resources/crystal_catalogue.h"
#include "service/rate_service.h"

namespace {

// One value of a row: its text for people, and its value for CSV and JSON (a JSON literal:
// a number, a quoted string, true, false or null).
struct Cell {
    std::string text;
    std::string value;
};

Cell Null() {
    return {"-", "null"};
}
Cell Number(uint64_t value) {
    return {std::to_string(value), std::to_string(value)};
}
Cell Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return {text, std::to_string(value)};
}
Cell Percent(double value) {
    char text[32];
    char number[32];
    std::snprintf(text, sizeof text, "%+.3f %%", value);
    std::snprintf(number, sizeof number, "%.4f", value);
    return {text, number};
}
Cell Word(const std::string& word) {
    return {word, "\"" + word + "\""};
}
Cell Flag(bool value) {
    return {value ? "yes" : "no", value ? "true" : "false"};
}

struct Column {
    std::string key;     // the CSV header and the JSON key
    std::string header;  // the text header
};

using Row = std::vector<Cell>;

std::string CsvField(const Cell& cell) {
    if (cell.value == "null") {
        return "";
    }
    std::string field = cell.value;
    if (field.size() >= 2 && field.front() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void PrintRows(std::ostream& out, ReportFormat format, const std::vector<Column>& columns,
               const std::vector<Row>& rows) {
    switch (format) {
        case ReportFormat::Json:
            for (const Row& row : rows) {
                out << '{';
                for (size_t i = 0; i < columns.size(); ++i) {
                    out << (i == 0 ? "" : ",") << '"' << columns[i].key << "\":" << row[i].value;
                }
                out << "}\n";
            }
            return;
        case ReportFormat::Csv:
            for (size_t i = 0; i < columns.size(); ++i) {
                out << (i == 0 ? "" : ",") << columns[i].key;
            }
            out << "\r\n";
            for (const Row& row : rows) {
                for (size_t i = 0; i < columns.size(); ++i) {
                    out << (i == 0 ? "" : ",") << CsvField(row[i]);
                }
                out << "\r\n";
            }
            return;
        case ReportFormat::Text:
            break;
    }
    std::vector<size_t> widths;
    for (size_t i = 0; i < columns.size(); ++i) {
        size_t width = columns[i].header.size();
        for (const Row& row : rows) {
            width = std::max(width, row[i].text.size());
        }
        widths.push_back(width);
    }
    const auto line = [&](const auto& textOf) {
        std::string text;
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string cell = textOf(i);
            if (i != 0) {
                text += "  ";
            }
            text.append(widths[i] > cell.size() ? widths[i] - cell.size() : 0,
                        ' ');  // right-aligned
            text += cell;
        }
        out << text << '\n';
    };
    line([&](size_t i) { return columns[i].header; });
    for (const Row& row : rows) {
        line([&](size_t i) { return row[i].text; });
    }
}

// The window's registers in its own hex formats, the produced rate, deviation, margin, verdict.
void AppendSetting(Row& row, const ReportSettings& report, const UartSettings* setting,
                   uint32_t desired) {
    if (setting == nullptr) {
        row.insert(row.end(), 7, Null());
        return;
    }
    const LinkMargin margin = JudgeLink(report.clock, *setting, desired, report.link);
    row.push_back(Hex(setting->divisor, 4));
    row.push_back(Hex(setting->timesClock, 2));
    row.push_back(Hex(setting->prescaler, 2));
    row.push_back(Number(setting->produced));
    row.push_back(Percent(margin.errorPercent));
    row.push_back(Percent(margin.marginPercent));
    row.push_back(Word(VerdictName(margin.verdict)));
}

// The columns of AppendSetting, their keys and headers after prefix ("best": bestDivisor).
std::vector<Column> SettingColumns(const std::string& prefix) {
    const char* names[][3] = {{"divisor", "Divisor", "div"},
                              {"timesClock", "TimesClock", "tc"},
                              {"prescaler", "Prescaler", "ps"},
                              {"produced", "Produced", "produced"},
                              {"deviationPercent", "DeviationPercent", "deviation"},
                              {"marginPercent", "MarginPercent", "margin"},
                              {"verdict", "Verdict", "verdict"}};
    std::vector<Column> columns;
    for (const auto& name : names) {
        columns.push_back(prefix.empty() ? Column{name[0], name[2]}
                                         : Column{prefix + name[1], prefix + " " + name[2]});
    }
    return columns;
}

// What the chip can do best for the link: of every accepted setting, the one with the largest
// margin (an exact one first among equals); the closest setting of each times clock has it.
struct LinkSetting {
    UartSettings settings;
    LinkMargin margin;
};

std::optional<LinkSetting> BestLinkSetting(uint32_t clock, uint32_t rate,
                                           const LinkConditions& link) {
    std::optional<LinkSetting> best;
    for (const UartSettings& setting : FindClosestSettingPerTimesClock(clock, rate)) {
        const LinkMargin margin = JudgeLink(clock, setting, rate, link);
        if (!best || margin.marginPercent > best->margin.marginPercent ||
            (margin.exact && !best->margin.exact)) {
            best = LinkSetting{setting, margin};
        }
    }
    return best;
}

}  // namespace

void PrintRateTable(std::ostream& out, const ReportSettings& report,
                    const std::vector<uint32_t>& extraRates) {
    std::vector<uint32_t> rates;
    for (const uint32_t rate : StandardRates()) {
        if (rate <= report.maxBaud) {
            rates.push_back(rate);
        }
    }
    for (const uint32_t rate : extraRates) {
        if (std::find(rates.begin(), rates.end(), rate) == rates.end()) {
            rates.push_back(rate);
        }
    }
    std::vector<Column> columns{{"rate", "rate"}, {"accepted", "window"}};
    for (const Column& column : SettingColumns("")) {
        columns.push_back(column);
    }
    for (const Column& column : SettingColumns("best")) {
        columns.push_back(column);
    }
    std::vector<Row> rows;
    for (const uint32_t rate : rates) {
        RateQueryResult result;
        QueryBaudRate(rate, result);
        const bool accepted = result.accepted != 0;
        const UartSettings window{result.divisor, result.timesClock, result.prescaler,
                                  result.exactRate};
        // The chip's best for the link, shown where the window refuses or leaves less margin.
        const std::optional<LinkSetting> best = BestLinkSetting(report.clock, rate, report.link);
        const bool bestDiffers =
            best && (!accepted ||
                     best->margin.marginPercent >
                         JudgeLink(report.clock, window, rate, report.link).marginPercent + 1e-9);
        Row row{Number(rate), Flag(accepted)};
        AppendSetting(row, report, accepted ? &window : nullptr, rate);
        AppendSetting(row, report, bestDiffers ? &best->settings : nullptr, rate);
        rows.push_back(std::move(row));
    }
    PrintRows(out, report.format, columns, rows);
}

void PrintDecoded(std::ostream& out, const ReportSettings& report,
                  const DecodedRegisters& registers) {
    const uint64_t product =
        uint64_t{registers.divisor} * registers.timesClock * registers.prescaler;
    const auto produced = static_cast<uint32_t>(uint64_t{report.clock} * 8 / product);
    const double exact = 8.0 * report.clock / static_cast<double>(product);
    uint32_t nearest = StandardRates().front();
    for (const uint32_t rate : StandardRates()) {
        if (std::abs(exact - rate) < std::abs(exact - nearest)) {
            nearest = rate;
        }
    }
    const UartSettings setting{registers.divisor, registers.timesClock, registers.prescaler,
                               produced};
    const LinkMargin margin = JudgeLink(report.clock, setting, nearest, report.link);
    const std::vector<Column> columns{{"divisor", "div"},
                                      {"timesClock", "tc"},
                                      {"prescaler", "ps"},
                                      {"produced", "produced"},
                                      {"nearestStandardRate", "nearest standard"},
                                      {"deviationPercent", "deviation"},
                                      {"tolerancePercent", "tolerance"},
                                      {"marginPercent", "margin"},
                                      {"verdict", "verdict"}};
    Row row{Hex(registers.divisor, 4),
            Hex(registers.timesClock, 2),
            Hex(registers.prescaler, 2),
            Number(produced),
            Number(nearest),
            Percent(margin.errorPercent),
            Percent(margin.tolerancePercent),
            Percent(margin.marginPercent),
            Word(VerdictName(margin.verdict))};
    PrintRows(out, report.format, columns, {row});
}

namespace {

struct CrystalScore {
    uint32_t crystalHz = 0;
    uint32_t clock = 0;
    size_t passes = 0;  // rates with some setting that does not fail
    size_t exact = 0;   // rates some setting produces exactly
    uint32_t worstRate = 0;
    std::optional<double> worstMargin;  // null when no setting reaches the worst rate
    LinkVerdict worstVerdict = LinkVerdict::Ok;
    std::optional<size_t> windowPasses;       // null where the window's search cannot run exactly
    std::optional<double> windowWorstMargin;  // null when the window refuses a rate
};

}  // namespace

void PrintCrystalRanking(std::ostream& out, const ReportSettings& report, int32_t clockScale,
                         const std::vector<uint32_t>& rates, size_t top,
                         const std::function<void(size_t, size_t)>& progress) {
    std::vector<CrystalScore> scores;
    const std::vector<uint32_t>& catalogue = CrystalCatalogue();
    for (size_t index = 0; index < catalogue.size(); ++index) {
        CrystalScore score;
        score.crystalHz = catalogue[index];
        score.clock = ScaleClock(score.crystalHz, clockScale);
        // A rate no setting reaches is the worst of all.
        const auto worse = [](std::optional<double> a, std::optional<double> b) {
            return !a || (b && *a < *b);
        };
        bool first = true;
        for (const uint32_t rate : rates) {
            const std::optional<LinkSetting> best = BestLinkSetting(score.clock, rate, report.link);
            const std::optional<double> margin =
                best ? std::optional<double>(best->margin.marginPercent) : std::nullopt;
            if (best && best->margin.verdict != LinkVerdict::Fails) {
                ++score.passes;
            }
            if (best && best->margin.exact) {
                ++score.exact;
            }
            if (first || (worse(margin, score.worstMargin) && !(!margin && !score.worstMargin))) {
                score.worstMargin = margin;
                score.worstRate = rate;
                score.worstVerdict = best ? best->margin.verdict : LinkVerdict::Fails;
                first = false;
            }
        }
        // The window's own search beside it, where its arithmetic is exact.
        if (IsClockInExactDomain(score.crystalHz, clockScale, report.maxBaud)) {
            g_crystalHz = score.crystalHz;
            g_clockScale = clockScale;
            ConfigureClock(clockScale, score.crystalHz);
            size_t passes = 0;
            std::optional<double> worst;
            bool firstWindow = true;
            for (const uint32_t rate : rates) {
                RateQueryResult result;
                QueryBaudRate(rate, result);
                std::optional<double> value;
                if (result.accepted != 0) {
                    const LinkMargin margin = JudgeLink(
                        score.clock,
                        {result.divisor, result.timesClock, result.prescaler, result.exactRate},
                        rate, report.link);
                    value = margin.marginPercent;
                    passes += margin.verdict != LinkVerdict::Fails ? 1 : 0;
                }
                if (firstWindow || (worst && worse(value, worst))) {
                    worst = value;
                }
                firstWindow = false;
            }
            score.windowPasses = passes;
            score.windowWorstMargin = worst;
        }
        scores.push_back(score);
        progress(index + 1, catalogue.size());
    }
    std::stable_sort(scores.begin(), scores.end(),
                     [&](const CrystalScore& a, const CrystalScore& b) {
                         const bool aAll = a.passes == rates.size();
                         const bool bAll = b.passes == rates.size();
                         if (aAll != bAll) {
                             return aAll;
                         }
                         if (a.worstMargin != b.worstMargin) {
                             return a.worstMargin > b.worstMargin;
                         }
                         return a.exact > b.exact;
                     });
    const std::vector<Column> columns{{"rank", "rank"},
                                      {"crystalHz", "crystal Hz"},
                                      {"clock", "clock"},
                                      {"passes", "passes"},
                                      {"rates", "of"},
                                      {"exactRates", "exact"},
                                      {"worstRate", "worst rate"},
                                      {"worstMarginPercent", "worst margin"},
                                      {"worstVerdict", "verdict"},
                                      {"windowPasses", "window passes"},
                                      {"windowWorstMarginPercent", "window worst margin"}};
    std::vector<Row> rows;
    for (size_t i = 0; i < scores.size() && i < top; ++i) {
        const CrystalScore& s = scores[i];
        rows.push_back({Number(i + 1), Number(s.crystalHz), Number(s.clock), Number(s.passes),
                        Number(rates.size()), Number(s.exact), Number(s.worstRate),
                        s.worstMargin ? Percent(*s.worstMargin) : Null(),
                        Word(VerdictName(s.worstVerdict)),
                        s.windowPasses ? Number(*s.windowPasses) : Null(),
                        s.windowWorstMargin ? Percent(*s.windowWorstMargin) : Null()});
    }
    PrintRows(out, report.format, columns, rows);
}
