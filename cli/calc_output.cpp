// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calc_output.h"

#include <cerrno>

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
    switch (m_format) {
        case Format::Json:
            m_output.Write(RenderJsonLines(part));
            break;
        case Format::Csv: {
            const std::string text = RenderCsv(part);
            // Every part begins with the same header row; the first one keeps it.
            m_output.Write(m_started ? std::string_view(text).substr(text.find("\r\n") + 2)
                                     : std::string_view(text));
            break;
        }
        case Format::Text:
            if (m_wroteRows && !part.rows.empty()) {
                m_output.Write("\n");
            }
            m_output.Write(RenderLines(part));
            m_wroteRows = m_wroteRows || !part.rows.empty();
            break;
    }
    m_started = true;
}
