// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/report.h"

#include <algorithm>

#include "service/number_text.h"

namespace {

std::string RateText(const ProducedRate& rate) {
    if (rate.IsWhole()) {
        return WholeText(rate.numerator / rate.denominator);
    }
    return FractionText(rate.numerator, rate.denominator, 2);
}

// A deviation or a share in percent.
std::string PercentOf(Int128 numerator, uint64_t denominator, int decimals, bool plusSign) {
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
            return PercentOf(cell.numerator, cell.denominator, 6, false);
        case CellKind::Share:
            return PercentOf(cell.number, cell.denominator, 6, false);
        case CellKind::Percent:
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
            return cell.number != 0 ? "true" : "false";
        default:
            return {};
    }
}

std::vector<size_t> ColumnsFor(const Report& report, Audience audience) {
    std::vector<size_t> shown;
    for (size_t i = 0; i < report.columns.size(); ++i) {
        if (report.columns[i].audience == Audience::Everyone ||
            report.columns[i].audience == audience) {
            shown.push_back(i);
        }
    }
    return shown;
}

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
    cell.denominator = std::max<uint64_t>(denominator, 1);
    return cell;
}

ReportCell ReportCell::Share(uint64_t part, uint64_t whole) {
    if (whole == 0) {
        return Empty();
    }
    ReportCell cell;
    cell.kind = CellKind::Share;
    cell.number = part;
    cell.denominator = whole;
    return cell;
}

ReportCell ReportCell::Percentage(double percent) {
    ReportCell cell;
    cell.kind = CellKind::Percent;
    cell.percent = percent;
    return cell;
}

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
            return DecimalText(cell.percent, 3, true) + " %";
        case CellKind::Ratio:
            return DecimalText(cell.percent, 6);
        case CellKind::Verdict:
            return VerdictName(cell.verdict);
        case CellKind::Word:
            return cell.word;
        case CellKind::Flag:
            return cell.number != 0 ? "yes" : "no";
    }
    return none;
}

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
            return static_cast<double>(cell.verdict);
        default:
            return 0;
    }
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u" + HexText(byte, 4);
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string CellJson(const ReportCell& cell) {
    switch (cell.kind) {
        case CellKind::None:
            return "null";
        case CellKind::Flag:
            return MachineWord(cell);
        case CellKind::Verdict:
        case CellKind::Word:
            return JsonString(MachineWord(cell));
        default:
            return MachineNumber(cell);
    }
}

std::string RenderTable(const Report& report) {
    const std::vector<size_t> shown = ColumnsFor(report, Audience::People);
    std::vector<std::vector<std::string>> lines(1);
    for (const size_t column : shown) {
        lines[0].push_back(report.columns[column].header);
    }
    for (const ReportRow& row : report.rows) {
        std::vector<std::string>& line = lines.emplace_back();
        for (const size_t column : shown) {
            line.push_back(CellText(row[column]));
        }
    }
    std::vector<size_t> widths(shown.size(), 0);
    for (const std::vector<std::string>& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    std::string text;
    for (const std::vector<std::string>& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            text.append(i == 0 ? 0 : 2, ' ');
            text.append(widths[i] - line[i].size(), ' ');  // right-aligned
            text += line[i];
        }
        text += '\n';
    }
    return text;
}

std::string RenderLines(const Report& report) {
    std::string text;
    for (size_t row = 0; row < report.rows.size(); ++row) {
        text += row == 0 ? "" : "\n";
        for (const size_t column : ColumnsFor(report, Audience::People)) {
            text += report.columns[column].header + " : " +
                    CellText(report.rows[row][column], "N/A") + "\n";
        }
    }
    return text;
}

std::string RenderCsv(const Report& report) {
    const std::vector<size_t> columns = ColumnsFor(report, Audience::Machines);
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) {
        text += i == 0 ? "" : ",";
        text += CsvField(report.columns[columns[i]].key);
    }
    text += "\r\n";
    for (const ReportRow& row : report.rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const ReportCell& cell = row[columns[i]];
            const std::string word = MachineWord(cell);
            text += i == 0 ? "" : ",";
            text += CsvField(word.empty() ? MachineNumber(cell) : word);
        }
        text += "\r\n";
    }
    return text;
}

std::string JsonObjectOpen(const Report& report, const ReportRow& row) {
    const std::vector<size_t> columns = ColumnsFor(report, Audience::Machines);
    std::string text = "{";
    for (size_t i = 0; i < columns.size(); ++i) {
        text += i == 0 ? "" : ",";
        text += JsonString(report.columns[columns[i]].key) + ":" + CellJson(row[columns[i]]);
    }
    return text;
}

std::string RenderJsonLines(const Report& report) {
    std::string text;
    for (const ReportRow& row : report.rows) {
        text += JsonObjectOpen(report, row) + "}\n";
    }
    return text;
}
