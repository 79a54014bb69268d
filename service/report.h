// SPDX-License-Identifier: GPL-3.0-or-later
// A report: one answer (a query, the exhaustive search, the table, a decoding, the crystal
// ranking...) as rows of typed cells, built once in the service and rendered by every front
// end. veltrane-calc prints it as text, CSV or JSON Lines; the workbench shows it as a table and
// exports the same CSV. A cell keeps its value exact (a produced rate as a fraction, a deviation
// as a signed fraction); only rendering rounds.
#pragma once

#include <cstdint>
#include <optional>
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
    // Percent: the exact value percent was rounded from, where known (a margin against a known
    // far end), and shown from.
    std::optional<ExactPercent> exactPercent;
    LinkVerdict verdict = LinkVerdict::Fails;
    std::string word;  // Word

    static ReportCell Empty() { return {}; }
    static ReportCell Whole(uint64_t value);
    static ReportCell Hex(uint32_t value, uint8_t digits);
    static ReportCell Produced(const ProducedRate& rate);
    static ReportCell Deviation(int64_t numerator, uint64_t denominator);
    static ReportCell Share(uint64_t part, uint64_t whole);
    static ReportCell Percentage(double percent,
                                 const std::optional<ExactPercent>& exact = std::nullopt);
    // A setting's margin: marginPercent, shown from exactMargin where there is one.
    static ReportCell MarginOf(const LinkMargin& margin);
    static ReportCell RatioOf(double ratio);
    static ReportCell Judged(LinkVerdict verdict);
    static ReportCell Text(std::string word);
    static ReportCell YesNo(bool value);
};

// Who sees a column: everyone, people only (a register in decimal beside its hex) or machines
// only (CSV and JSON, e.g. the desired rate on every row of a ranking).
enum class Audience { Everyone, People, Machines };

// A column, declared once with its report: every row is built against the columns, one cell
// each, of the column's kind or none.
struct ReportColumn {
    std::string key;     // the CSV header and the JSON key
    std::string header;  // for people: the table's header, or the label of a line
    CellKind kind = CellKind::Word;
    // The widest text a value of the column has for people, so that a table is laid out
    // before its first row is known. A value wider still (a margin beyond -100 % at an extreme
    // crystal tolerance) is written whole and moves the rest of its row.
    size_t widest = 0;
    Audience audience = Audience::Everyone;
};

using ReportColumns = std::vector<ReportColumn>;
using ReportRow = std::vector<ReportCell>;

// Refuses (std::invalid_argument) a row that has not one cell per column, each of its
// column's kind or none (a verdict's column may hold a word instead, saying why there is none).
void CheckRow(const ReportColumns& columns, const ReportRow& row);

struct Report {
    ReportColumns columns;
    std::vector<ReportRow> rows;

    // Adds a row, checked by CheckRow.
    void Add(ReportRow row);
};

// A cell for people: registers in lowercase hex, a produced rate whole or with two decimals,
// percentages signed with three decimals ("+0.259 %"), verdicts and flags as words; a missing
// value as none.
std::string CellText(const ReportCell& cell, const char* none = "-");
// A cell's value for sorting: the number it shows (a verdict by its order, ok first).
double CellSortValue(const ReportCell& cell);

class CJsonWriter;
// A cell as a JSON value: a number, a string, true, false or null.
void WriteCell(CJsonWriter& json, const ReportCell& cell);
// A row's cells for machines as members of the object json has open.
void WriteMembers(CJsonWriter& json, const ReportColumns& columns, const ReportRow& row);

enum class ReportFormat {
    Table,      // a header line over right-aligned columns of fixed widths
    Lines,      // each row as "Header : text" lines, N/A where a value is missing, a blank line
                // between rows
    Csv,        // RFC 4180: the keys as a header row, one record per row, CRLF line ends,
                // numbers as numbers, verdicts and flags as words, a missing value empty
    JsonLines,  // one object per row, keyed as the columns
};

// A report rendered a row at a time, as its rows are produced, keeping none: Head() first (the
// table's header line or the CSV header row; nothing for lines and JSON), then Row() for each
// row. A table's columns are as wide as their header or their widest value, whichever is
// wider.
class CReportRenderer {
public:
    CReportRenderer(ReportColumns columns, ReportFormat format);

    std::string Head() const;
    // One row's text; refuses a row as CheckRow does.
    std::string Row(const ReportRow& row);

private:
    ReportColumns m_columns;
    ReportFormat m_format;
    std::vector<size_t> m_shown;  // the columns of the format's audience
    bool m_rowWritten = false;    // lines: the next row after a blank line
};

// A whole report at once, as CReportRenderer renders it.
std::string Render(const Report& report, ReportFormat format);
std::string RenderTable(const Report& report);
std::string RenderLines(const Report& report);
std::string RenderCsv(const Report& report);
std::string RenderJsonLines(const Report& report);
