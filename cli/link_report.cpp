// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/link_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "model/uart.h"
#include "resources/crystal_catalogue.h"

namespace {

// One value of a row: its text for people, and its value for CSV and JSON (a JSON literal:
// a number, a quoted string, true, false or null).
struct Cell {
    std::string text;
    std::string value;
};

// Stands for a value there is none of: a dash in text, null in JSON and an empty field in CSV,
// where CsvField looks for exactly this literal.
Cell Null() {
    return {"-", "null"};
}
Cell Number(uint64_t value) {
    return {std::to_string(value), std::to_string(value)};
}
// digits is a least width, not a limit: 26 with four digits shows as 001a, while CSV and JSON
// carry the decimal 26. The buffer has room for the eight hex digits a uint32_t can need.
Cell Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return {text, std::to_string(value)};
}
// People get a sign, three decimals and the unit; CSV and JSON get a bare number with four
// decimals. 1.5 becomes "+1.500 %" and 1.5000.
Cell Percent(double value) {
    char text[32];
    char number[32];
    std::snprintf(text, sizeof text, "%+.3f %%", value);
    std::snprintf(number, sizeof number, "%.4f", value);
    return {text, number};
}
// The word goes between the quotes without escaping, so it must hold no quote, backslash or
// control character, or the JSON line breaks.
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

// Derives the CSV field from the JSON literal, so a cell needs no third form: null becomes empty,
// a string loses its outer quotes, and numbers and flags pass through as they are.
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
    // Quotes go round the field only when it holds a comma, a quote or a line break, and a quote
    // inside is doubled: a"b is written as "a""b".
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Cells are found by column index, so each row needs a cell for each column, in the same order.
// With no rows, CSV and text still print their header, while JSON, which has one object per line
// and no header, prints nothing.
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
            // Text can't be written row by row like the other two: the widths below depend on all
            // the rows, so it leaves the switch to measure them first.
            break;
    }
    std::vector<size_t> widths;
    // A column is as wide as its header or its longest cell, whichever is longer: "rate" above
    // 9600 and 115200 gives 6.
    for (size_t i = 0; i < columns.size(); ++i) {
        size_t width = columns[i].header.size();
        for (const Row& row : rows) {
            width = std::max(width, row[i].text.size());
        }
        widths.push_back(width);
    }
    // textOf returns the text for a column index, which lets the header and the rows share one
    // layout.
    const auto line = [&](const auto& textOf) {
        std::string text;
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string cell = textOf(i);
            if (i != 0) {
                text += "  ";
            }
            // The sizes are unsigned, so they are compared before the subtraction; a cell wider
            // than its column would otherwise ask for a huge padding.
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

// The registers in the window's hex formats, the produced rate, deviation, margin, verdict.
void AppendSetting(Row& row, const LinkSetting* setting) {
    // A missing setting still takes seven cells, as many as SettingColumns has names. With fewer,
    // the cells after it would slide under the wrong headers, and PrintRows would read past the
    // end of the row.
    if (setting == nullptr) {
        row.insert(row.end(), 7, Null());
        return;
    }
    const LinkMargin& margin = setting->margin;
    row.push_back(Hex(setting->settings.divisor, 4));
    row.push_back(Hex(setting->settings.timesClock, 2));
    row.push_back(Hex(setting->settings.prescaler, 2));
    row.push_back(Number(setting->settings.produced));
    row.push_back(Percent(margin.errorPercent));
    row.push_back(Percent(margin.marginPercent));
    row.push_back(Word(VerdictName(margin.verdict)));
}

// The columns of AppendSetting, their keys and headers after prefix ("best": bestDivisor).
std::vector<Column> SettingColumns(const std::string& prefix) {
    // Each entry holds the key used without a prefix, the capitalised part that follows a prefix,
    // and the text header. Order and number must match the cells AppendSetting adds, so a new
    // column means a change in both and in the 7 used for a missing setting.
    const char* names[][3] = {{"divisor", "Divisor", "div"},
                              {"timesClock", "TimesClock", "tc"},
                              {"prescaler", "Prescaler", "ps"},
                              {"produced", "Produced", "produced"},
                              {"deviationPercent", "DeviationPercent", "deviation"},
                              {"marginPercent", "MarginPercent", "margin"},
                              {"verdict", "Verdict", "verdict"}};
    std::vector<Column> columns;
    for (const auto& name : names) {
        // The prefix is joined to the key directly but to the text header with a space: "best"
        // heads its first column "best div", and an empty prefix leaves "div".
        columns.push_back(prefix.empty() ? Column{name[0], name[2]}
                                         : Column{prefix + name[1], prefix + " " + name[2]});
    }
    return columns;
}

}  // namespace

void PrintRateTable(std::ostream& out, const ReportSettings& report,
                    const std::vector<uint32_t>& extraRates) {
    // Sixteen columns in all: the rate and the window's verdict on it, seven for the window's
    // setting and seven for the best one. The loop over the rates fills each row in this same
    // order.
    std::vector<Column> columns{{"rate", "rate"}, {"accepted", "window"}};
    for (const Column& column : SettingColumns("")) {
        columns.push_back(column);
    }
    for (const Column& column : SettingColumns("best")) {
        columns.push_back(column);
    }
    std::vector<Row> rows;
    for (const StandardRateRow& rate : StandardRateRows(report.crystalHz, report.clockScale,
                                                        report.maxBaud, extraRates, report.link)) {
        Row row{Number(rate.rate), Flag(rate.window.has_value())};
        // An absent setting is passed as a null pointer, which AppendSetting turns into dashes.
        // The pointer goes into rate and is used only during the call.
        AppendSetting(row, rate.window ? &*rate.window : nullptr);
        AppendSetting(row, rate.best ? &*rate.best : nullptr);
        rows.push_back(std::move(row));
    }
    PrintRows(out, report.format, columns, rows);
}

void PrintDecoded(std::ostream& out, const ReportSettings& report,
                  const DecodedRegisters& registers) {
    // DecodeRegisters is given the clock after scaling, not the crystal's own frequency.
    const DecodedRow decoded =
        DecodeRegisters(ScaleClock(report.crystalHz, report.clockScale), registers, report.link);
    const std::vector<Column> columns{{"divisor", "div"},
                                      {"timesClock", "tc"},
                                      {"prescaler", "ps"},
                                      {"produced", "produced"},
                                      {"nearestStandardRate", "nearest standard"},
                                      {"deviationPercent", "deviation"},
                                      {"tolerancePercent", "tolerance"},
                                      {"marginPercent", "margin"},
                                      {"verdict", "verdict"}};
    const LinkMargin& margin = decoded.margin;
    // The registers are shown as they were given, and the other cells come from the decoded
    // result. The order follows the columns above.
    Row row{Hex(registers.divisor, 4),           Hex(registers.timesClock, 2),
            Hex(registers.prescaler, 2),         Number(decoded.settings.produced),
            Number(decoded.nearestStandardRate), Percent(margin.errorPercent),
            Percent(margin.tolerancePercent),    Percent(margin.marginPercent),
            Word(VerdictName(margin.verdict))};
    PrintRows(out, report.format, columns, {row});
}

void PrintCrystalRanking(std::ostream& out, const ReportSettings& report,
                         const std::vector<uint32_t>& rates, size_t top,
                         const std::function<void(size_t, size_t)>& progress) {
    // The whole catalogue is scored whatever top is; the limit only decides how many rows are
    // shown.
    const std::vector<CrystalScore> scores =
        RankCrystals(CrystalCatalogue(), report.clockScale, report.maxBaud, rates, report.link,
                     [&progress](size_t done, size_t total) {
                         // RankCrystals expects a bool from its callback and progress returns
                         // nothing, so the wrapper passes the counts on and answers true each
                         // time.
                         progress(done, total);
                         return true;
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
    // Ends at top or at the last score, whichever comes first, so a top beyond the catalogue is no
    // error and a top of 0 leaves no rows.
    for (size_t i = 0; i < scores.size() && i < top; ++i) {
        const CrystalScore& s = scores[i];
        // The rank is the position in scores counted from 1. The number of rates is the same in
        // each row, there to read passes against: 5 of 7. Values that a crystal may lack become
        // Null cells.
        rows.push_back({Number(i + 1), Number(s.crystalHz), Number(s.clock), Number(s.passes),
                        Number(rates.size()), Number(s.exact), Number(s.worstRate),
                        s.worstMargin ? Percent(*s.worstMargin) : Null(),
                        Word(VerdictName(s.worstVerdict)),
                        s.windowPasses ? Number(*s.windowPasses) : Null(),
                        s.windowWorstMargin ? Percent(*s.windowWorstMargin) : Null()});
    }
    PrintRows(out, report.format, columns, rows);
}
