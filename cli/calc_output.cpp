// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_output.h"

#include <cerrno>

// Renders a whole report as text, or writes text and report rows to a stream that is checked after
// each write and flush; CReportStream sends its rows through CCalcOutput, so a failed stream ends
// both with OutputLost.
std::string Render(const Report& report, Format format, bool asLines) {
    switch (format) {
        case Format::Json:
            return RenderJsonLines(report);
        case Format::Csv:
            return RenderCsv(report);
        case Format::Text:
            break;
    }
    return asLines ? RenderLines(report) : RenderTable(report);
}

void CCalcOutput::Write(std::string_view text) {
    // Cleared so that OutputLost cannot carry an error left over from an earlier call.
    errno = 0;
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!m_out) {
        throw OutputLost{errno};
    }
}

void CCalcOutput::Flush() {
    errno = 0;
    m_out.flush();
    if (!m_out) {
        throw OutputLost{errno};
    }
}

void CReportStream::Write(const Report& part) {
    // Later parts are rendered with the first part's columns.
    if (!m_renderer) {
        m_renderer.emplace(part.columns, m_format == Format::Json  ? ReportFormat::JsonLines
                                         : m_format == Format::Csv ? ReportFormat::Csv
                                                                   : m_text);
        m_output.Write(m_renderer->Head());
    }
    for (const ReportRow& row : part.rows) {
        m_output.Write(m_renderer->Row(row));
    }
}
