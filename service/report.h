// SPDX-License-Identifier: GPL-3.0-or-later
// A report: one answer (a query, the exhaustive search, the table, a decoding, the crystal
// ranking...) as rows of typed cells, built once in the service and rendered by every front
// end. veltrane-calc prints it as text, CSV or JSON Lines; the workbench shows it as a table and
// exports the same CSV. A cell keeps its value exact (a produced rate as a fraction, a deviation
// as a signed fraction); only rendering rounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/exhaustive_search.h"
#include "service/link_margin.h"

enum class CellKind {
    None,       // no value: "-" in a table, "N/A" in lines, empty in CSV, null in JSON
    Number,     // a whole number
    Register,   // a register value: hex for people, its value for machines
    Rate,       // a produced rate, exactly
    Deviation,  // a signed relative error, exactly, shown in percent
    Share,      // a part of a whole, in percent
    Percent,    // a signed percentage computed in floating point (margin, tolerance)
    Ratio,      // a ratio of two rates computed in floating point, six decimals
    Verdict,    // ok, tight or fails
    Word,       // a text
    Flag,       // yes or no
};

struct ReportCell {
    CellKind kind = CellKind::None;
    uint64_t number = 0;       // Number, Register, Flag; Share: the part
    uint8_t digits = 0;        // Register: hex digits
    ProducedRate rate;         // Rate
    int64_t numerator = 0;     // Deviation: numerator / denominator
    uint64_t denominator = 1;  // Deviation; Share: the whole
    double percent = 0;        // Percent
    LinkVerdict verdict = LinkVerdict::Fails;
    std::string word;  // Word

    static ReportCell Empty() { return {}; }
    static ReportCell Whole(uint64_t value);
    static ReportCell Hex(uint32_t value, uint8_t digits);
    static ReportCell Produced(const ProducedRate& rate);
    static ReportCell Deviation(int64_t numerator, uint64_t denominator);
    static ReportCell Share(uint64_t part, uint64_t whole);
    static ReportCell Percentage(double percent);
    static ReportCell RatioOf(double ratio);
    static ReportCell Judged(LinkVerdict verdict);
    static ReportCell Text(std::string word);
    static ReportCell YesNo(bool value);
};

// Who sees a column: everyone, people only (a register in decimal beside its hex) or machines
// only (CSV and JSON, e.g. the desired rate on every row of a ranking).
enum class Audience { Everyone, People, Machines };

struct ReportColumn {
    std::string key;     // the CSV header and the JSON key
    std::string header;  // for people: the table's header, or the label of a line
    Audience audience = Audience::Everyone;
};

using ReportRow = std::vector<ReportCell>;

struct Report {
    std::vector<ReportColumn> columns;
    std::vector<ReportRow> rows;
};

// A cell for people: registers in lowercase hex, a produced rate whole or with two decimals,
// percentages signed with three decimals ("+0.259 %"), verdicts and flags as words; a missing
// value as none.
std::string CellText(const ReportCell& cell, const char* none = "-");
// A cell's value for sorting: the number it shows (a verdict by its order, ok first).
double CellSortValue(const ReportCell& cell);
// A cell for machines: a JSON literal (a number, an escaped string, true, false or null).
std::string CellJson(const ReportCell& cell);

// Aligned columns under a header line, right-aligned.
std::string RenderTable(const Report& report);
// Each row as "Header : text" lines, N/A where a value is missing; rows apart by a blank line.
std::string RenderLines(const Report& report);
// RFC 4180: the keys as a header row, one record per row, CRLF line ends, numbers as numbers,
// verdicts and flags as words, a missing value as an empty field.
std::string RenderCsv(const Report& report);
// JSON Lines: one object per row, keyed as the columns.
std::string RenderJsonLines(const Report& report);
// One row as a JSON object without its closing brace, for a caller that adds members.
std::string JsonObjectOpen(const Report& report, const ReportRow& row);
// A string as a JSON string literal.
std::string JsonString(const std::string& text);
