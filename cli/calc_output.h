// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's standard output, written as the answers come: each rate's rows as soon as
// they are computed, so that a lost output (a closed pipe, a full disk) ends the work at the
// first failed write instead of after the whole input.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "service/report.h"

enum class Format { Text, Csv, Json };

// Thrown by the first write that fails: errno at that moment, 0 when the stream set none.
struct OutputLost {
    int error = 0;
};

// A whole report in a format: text as a table, or asLines as "Header : text" lines.
std::string Render(const Report& report, Format format, bool asLines = false);

class CCalcOutput {
public:
    explicit CCalcOutput(std::ostream& out) : m_out(out) {}
    // Writes text, or throws OutputLost.
    void Write(std::string_view text);
    // Hands on what the stream holds, or throws OutputLost.
    void Flush();

private:
    std::ostream& m_out;
};

// One report written a part at a time as if whole: in CSV the header row only once, as text
// its rows as lines, a blank line apart (or as a table under one header line); JSON Lines as
// they are.
class CReportStream {
public:
    CReportStream(CCalcOutput& output, Format format, ReportFormat text = ReportFormat::Lines)
        : m_output(output), m_format(format), m_text(text) {}
    // Writes part's rows (the header too, the first time); throws OutputLost.
    void Write(const Report& part);

private:
    CCalcOutput& m_output;
    Format m_format;
    ReportFormat m_text;
    std::optional<CReportRenderer> m_renderer;  // from the first part's columns
};
