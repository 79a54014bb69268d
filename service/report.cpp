// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/report.h"

#include <algorithm>
#include <stdexcept>

#include "service/json_writer.h"
#include "service/number_text.h"

namespace {

// A whole rate is divided as integers and carries no decimal point; any other rate is rounded to
// two decimals, so 2000000 / 17 reads 117647.06. CellText and MachineNumber both come here, so
// people and machines read the same digits.
std::string RateText(const ProducedRate& rate) {
    if (rate.IsWhole()) {
        return WholeText(rate.numerator / rate.denominator);
    }
    return FractionText(rate.numerator, rate.denominator, 2);
}

// A deviation or a share in percent.
std::string PercentOf(Int128 numerator, uint64_t denominator, int decimals, bool plusSign) {
    // The factor 100 is applied in 128 bits before the division, so a 64-bit numerator cannot
    // overflow and no digits are lost early: 1 of 800 becomes 100 / 800, which is 0.125.
    return FractionText(numerator * 100, denominator, decimals, plusSign);
}

// For machines: the number a cell holds as text, or nothing for a string or no value.
std::string MachineNumber(const ReportCell& cell) {
    switch (cell.kind) {
        case CellKind::Number:
        case CellKind::Register:
            return WholeText(cell.number);
        case CellKind::Rate:
            return RateText(cell.rate);
        case CellKind::Deviation:
            // No plus sign in the machine forms, because a JSON number may not begin with one; a
            // negative value keeps its minus.
            return PercentOf(cell.numerator, cell.denominator, 6, false);
        case CellKind::Share:
            return PercentOf(cell.number, cell.denominator, 6, false);
        case CellKind::Percent:
            return PercentText(cell.percent, cell.exactPercent, 6);
        case CellKind::Ratio:
            return DecimalText(cell.percent, 6);
        default:
            return {};
    }
}

// For machines: the word a cell holds, or nothing.
std::string MachineWord(const ReportCell& cell) {
    switch (cell.kind) {
        case CellKind::Verdict:
            return VerdictName(cell.verdict);
        case CellKind::Word:
            return cell.word;
        case CellKind::Flag:
            // Only CSV gets its flags from here; WriteCell turns a flag into JSON's own true or
            // false without asking for a word.
            return cell.number != 0 ? "true" : "false";
        default:
            return {};
    }
}

// A field holding a comma, a quote or a line break is put in quotes and each quote inside it is
// doubled, so a"b becomes "a""b"; any other field is returned unchanged.
std::string CsvField(const std::string& field) {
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

}  // namespace

ReportCell ReportCell::Whole(uint64_t value) {
    ReportCell cell;
    cell.kind = CellKind::Number;
    cell.number = value;
    return cell;
}

// The digits matter to people only: 250 with four digits reads 00fa in a table, while
// MachineNumber writes 250.
ReportCell ReportCell::Hex(uint32_t value, uint8_t digits) {
    ReportCell cell;
    cell.kind = CellKind::Register;
    cell.number = value;
    cell.digits = digits;
    return cell;
}

ReportCell ReportCell::Produced(const ProducedRate& rate) {
    ReportCell cell;
    cell.kind = CellKind::Rate;
    cell.rate = rate;
    return cell;
}

ReportCell ReportCell::Deviation(int64_t numerator, uint64_t denominator) {
    ReportCell cell;
    cell.kind = CellKind::Deviation;
    cell.numerator = numerator;
    // FractionText and CellSortValue divide by this, so a zero denominator is raised to 1.
    cell.denominator = std::max<uint64_t>(denominator, 1);
    return cell;
}

ReportCell ReportCell::Share(uint64_t part, uint64_t whole) {
    // A share of nothing has no value, so the cell becomes none and no zero denominator is stored.
    // A coverage report for a clock below 8 comes this way, as it has no rates to count.
    if (whole == 0) {
        return Empty();
    }
    ReportCell cell;
    cell.kind = CellKind::Share;
    cell.number = part;
    cell.denominator = whole;
    return cell;
}

ReportCell ReportCell::Percentage(double percent, const std::optional<ExactPercent>& exact) {
    ReportCell cell;
    cell.kind = CellKind::Percent;
    cell.percent = percent;
    cell.exactPercent = exact;
    return cell;
}

ReportCell ReportCell::MarginOf(const LinkMargin& margin) {
    return Percentage(margin.marginPercent, margin.exactMargin);
}

// The ratio lies unscaled in the field that percentages use; the kind is what keeps CellText from
// adding a percent sign to it.
ReportCell ReportCell::RatioOf(double ratio) {
    ReportCell cell;
    cell.kind = CellKind::Ratio;
    cell.percent = ratio;
    return cell;
}

ReportCell ReportCell::Judged(LinkVerdict verdict) {
    ReportCell cell;
    cell.kind = CellKind::Verdict;
    cell.verdict = verdict;
    return cell;
}

ReportCell ReportCell::Text(std::string word) {
    ReportCell cell;
    cell.kind = CellKind::Word;
    cell.word = std::move(word);
    return cell;
}

ReportCell ReportCell::YesNo(bool value) {
    ReportCell cell;
    cell.kind = CellKind::Flag;
    // Kept as 0 or 1 in number, so that CellSortValue puts no before yes without a case of its
    // own.
    cell.number = value ? 1 : 0;
    return cell;
}

std::string CellText(const ReportCell& cell, const char* none) {
    switch (cell.kind) {
        case CellKind::None:
            return none;
        case CellKind::Number:
            return WholeText(cell.number);
        case CellKind::Register:
            return HexText(cell.number, cell.digits);
        case CellKind::Rate:
            return RateText(cell.rate);
        case CellKind::Deviation:
            return PercentOf(cell.numerator, cell.denominator, 3, true) + " %";
        case CellKind::Share:
            return PercentOf(cell.number, cell.denominator, 3, false) + " %";
        case CellKind::Percent:
            return PercentText(cell.percent, cell.exactPercent, 3, true) + " %";
        case CellKind::Ratio:
            return DecimalText(cell.percent, 6);
        case CellKind::Verdict:
            return VerdictName(cell.verdict);
        case CellKind::Word:
            return cell.word;
        case CellKind::Flag:
            return cell.number != 0 ? "yes" : "no";
    }
    // Reached only by a kind outside the enumeration. The switch has no default, so a compiler can
    // warn when a new kind is not handled above.
    return none;
}

// Fractions are turned into doubles here, which is precise enough for ordering but is not what the
// texts are made from. Words and missing values have no number and rank equal, at 0.
double CellSortValue(const ReportCell& cell) {
    switch (cell.kind) {
        case CellKind::Number:
        case CellKind::Register:
        case CellKind::Flag:
            return static_cast<double>(cell.number);
        case CellKind::Rate:
            return static_cast<double>(cell.rate.numerator) /
                   static_cast<double>(cell.rate.denominator);
        case CellKind::Deviation:
            return 100 * static_cast<double>(cell.numerator) /
                   static_cast<double>(cell.denominator);
        case CellKind::Share:
            return 100 * static_cast<double>(cell.number) / static_cast<double>(cell.denominator);
        case CellKind::Percent:
        case CellKind::Ratio:
            return cell.percent;
        case CellKind::Verdict:
            // Sorting follows the order in which LinkVerdict lists its values, so reordering that
            // enumeration changes how tables sort.
            return static_cast<double>(cell.verdict);
        default:
            return 0;
    }
}

void WriteCell(CJsonWriter& json, const ReportCell& cell) {
    switch (cell.kind) {
        case CellKind::None:
            json.Null();
            break;
        case CellKind::Flag:
            json.Boolean(cell.number != 0);
            break;
        case CellKind::Verdict:
        case CellKind::Word:
            json.String(MachineWord(cell));
            break;
        default:
            // The number is handed over as finished text, so JSON and CSV carry the same digits
            // and the writer does no rounding of its own.
            json.Number(MachineNumber(cell));
            break;
    }
}

void CheckRow(const ReportColumns& columns, const ReportRow& row) {
    // The sizes are compared first because the loop below uses one index for both vectors.
    if (row.size() != columns.size()) {
        throw std::invalid_argument("a report row of " + WholeText(row.size()) + " cells for " +
                                    WholeText(columns.size()) + " columns");
    }
    for (size_t i = 0; i < row.size(); ++i) {
        // A verdict's place may say in words why there is none ("above bound").
        const bool remark = columns[i].kind == CellKind::Verdict && row[i].kind == CellKind::Word;
        if (row[i].kind != CellKind::None && row[i].kind != columns[i].kind && !remark) {
            throw std::invalid_argument("a report cell of another kind in column " +
                                        columns[i].key);
        }
    }
}

void Report::Add(ReportRow row) {
    // Checked before it is stored, so a refused row leaves the report as it was.
    CheckRow(columns, row);
    rows.push_back(std::move(row));
}

void WriteMembers(CJsonWriter& json, const ReportColumns& columns, const ReportRow& row) {
    // Checks again for callers that come here directly and not through CReportRenderer::Row. It
    // writes keys and values only; opening and closing the object is the caller's part.
    CheckRow(columns, row);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].audience != Audience::People) {
            json.Key(columns[i].key);
            WriteCell(json, row[i]);
        }
    }
}

CReportRenderer::CReportRenderer(ReportColumns columns, ReportFormat format)
    : m_columns(std::move(columns)), m_format(format) {
    const Audience audience = format == ReportFormat::Table || format == ReportFormat::Lines
                                  ? Audience::People
                                  : Audience::Machines;
    // The loop reads m_columns, since the parameter has been moved from by now. m_shown keeps
    // positions in declared order, and Head and Row both go through it, which keeps headers and
    // cells in line.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].audience == Audience::Everyone || m_columns[i].audience == audience) {
            m_shown.push_back(i);
        }
    }
}

namespace {

// text right-aligned in a column of width, two spaces apart from the one before it.
void AppendAligned(std::string& line, bool first, size_t width, const std::string& text) {
    line.append(first ? 0 : 2, ' ');
    // The sizes are unsigned, so the subtraction is made only when the text is narrower than its
    // column. In a width of 10, 115200 gets four spaces; a text that is too wide gets none and
    // pushes the rest of the line right.
    line.append(width > text.size() ? width - text.size() : 0, ' ');
    line += text;
}

size_t Width(const ReportColumn& column) {
    // A short header does not shrink its column and a long one widens it: "rank" over one-digit
    // ranks still takes four characters.
    return std::max(column.header.size(), column.widest);
}

}  // namespace

std::string CReportRenderer::Head() const {
    std::string text;
    switch (m_format) {
        case ReportFormat::Table:
            for (size_t i = 0; i < m_shown.size(); ++i) {
                const ReportColumn& shown = m_columns[m_shown[i]];
                AppendAligned(text, i == 0, Width(shown), shown.header);
            }
            return text + "\n";
        case ReportFormat::Csv:
            for (size_t i = 0; i < m_shown.size(); ++i) {
                text += i == 0 ? "" : ",";
                text += CsvField(m_columns[m_shown[i]].key);
            }
            return text + "\r\n";
        case ReportFormat::Lines:
        // Lines repeat their labels and JSON objects their keys in each row, so these two formats
        // have no head.
        case ReportFormat::JsonLines:
            break;
    }
    return text;
}

std::string CReportRenderer::Row(const ReportRow& row) {
    // A bad row throws before any text is made and before m_rowWritten changes, so the renderer
    // can go on with the next one.
    CheckRow(m_columns, row);
    std::string text;
    switch (m_format) {
        case ReportFormat::Table:
            for (size_t i = 0; i < m_shown.size(); ++i) {
                AppendAligned(text, i == 0, Width(m_columns[m_shown[i]]),
                              CellText(row[m_shown[i]]));
            }
            text += '\n';
            break;
        case ReportFormat::Lines:
            // The blank line goes before a row and not after it, so the output does not end with
            // one. This is the state that makes Row depend on earlier calls: use one renderer for
            // one output.
            text = m_rowWritten ? "\n" : "";
            for (const size_t column : m_shown) {
                text += m_columns[column].header + " : " + CellText(row[column], "N/A") + "\n";
            }
            break;
        case ReportFormat::Csv:
            for (size_t i = 0; i < m_shown.size(); ++i) {
                const ReportCell& cell = row[m_shown[i]];
                const std::string word = MachineWord(cell);
                text += i == 0 ? "" : ",";
                // A cell has a word or a number, not both. A missing value has neither, which
                // leaves the field empty between its commas.
                text += CsvField(word.empty() ? MachineNumber(cell) : word);
            }
            text += "\r\n";
            break;
        case ReportFormat::JsonLines: {
            CJsonWriter json;
            json.BeginObject();
            // WriteMembers leaves out the columns for people by itself, so m_shown is not needed
            // here.
            WriteMembers(json, m_columns, row);
            json.EndObject();
            text = json.Text() + "\n";
            break;
        }
    }
    m_rowWritten = true;
    return text;
}

std::string Render(const Report& report, ReportFormat format) {
    // One renderer serves the whole report, so its memory of the first row spans all rows.
    CReportRenderer renderer(report.columns, format);
    std::string text = renderer.Head();
    for (const ReportRow& row : report.rows) {
        text += renderer.Row(row);
    }
    return text;
}

std::string RenderTable(const Report& report) {
    return Render(report, ReportFormat::Table);
}

std::string RenderLines(const Report& report) {
    return Render(report, ReportFormat::Lines);
}

std::string RenderCsv(const Report& report) {
    return Render(report, ReportFormat::Csv);
}

std::string RenderJsonLines(const Report& report) {
    return Render(report, ReportFormat::JsonLines);
}
