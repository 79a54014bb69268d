// SPDX-License-Identifier: GPL-3.0-or-later
// --exhaustive and --alternatives: every setting the registers allow, for each rate.
#include <optional>
#include <string>

#include "cli/calc_runners.h"
#include "cli/rate_input.h"
#include "service/exhaustive_query.h"
#include "service/json_writer.h"
#include "service/link_tables.h"
#include "service/reports.h"

namespace {

// A row as a JSON object, with a far-end UART's own setting as an object of its own.
void WriteRow(CJsonWriter& json, const Report& report, const ReportRow& row,
              const LinkConditions& link, uint32_t desired,
              const std::optional<FarEndSetting>& farEnd) {
    // The object is left open on purpose: the caller must end it, and can first add members of its
    // own, such as the alternatives array.
    WriteMembers(json.BeginObject(), report.columns, row);
    if (link.farEndUart) {
        WriteFarEnd(json.Key("farEnd"), link, desired, farEnd);
    }
}

}  // namespace

int RunExhaustiveMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const ClockConfig& config = request.config;
    const LinkConditions& link = request.link;
    const uint32_t clock = config.Clock();
    const bool json = request.format == Format::Json;
    // A far-end UART: columns in text and CSV, an object of its own in JSON.
    const bool farEndColumns = link.farEndUart && !json;
    CReportStream stream(run.out, request.format);
    int status = kAllAccepted;
    bool first = true;
    for (uint32_t desired = 0; run.rates.Next(desired);) {
        const ExhaustiveQueryResult result = QueryExhaustiveForLink(
            config, link, desired, request.alternatives, request.rankByMargin);
        // One refused rate decides the status of the whole run; an accepted rate after it leaves
        // kSomeRefused in place.
        status = result.accepted ? status : kSomeRefused;
        Report best = ExhaustiveReport();
        Report ranked = SettingsReport();
        AddExhaustiveRow(best, clock, desired, result, link);
        // The calculator's own setting for this rate goes to AddSettingsRows beside the ranked
        // ones, or nullopt when it has none.
        const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
            config.crystalHz, config.clockScale, config.maxBaud, desired, link);
        AddSettingsRows(ranked, clock, desired, result.ranked, link,
                        calculator ? std::optional(calculator->settings) : std::nullopt);
        if (farEndColumns) {
            best = WithFarEndUart(std::move(best), "accepted", Audience::Everyone, link, desired,
                                  result.farEnd);
            ranked = WithFarEndUart(std::move(ranked), "desired", Audience::Machines, link, desired,
                                    result.farEnd);
        }
        best = Stated(WithFarEndSamplingLine(std::move(best), "accepted", link), request);
        ranked = Stated(std::move(ranked), request);
        // JSON is put together here only when something has to be nested: a farEnd object, or the
        // alternatives inside the best setting. Flat JSON rows go through the stream further down,
        // as CSV does.
        if (json && (link.farEndUart || (request.best && request.alternatives != 0))) {
            // One object per rate, its ranked settings inside; or one per setting.
            CJsonWriter line;
            if (request.best) {
                WriteRow(line, best, best.rows.front(), link, desired, result.farEnd);
            }
            // The best setting's object is still open, so the array becomes one of its members.
            // The same condition closes the array after the loop, and the two must stay alike.
            if (request.best && request.alternatives != 0) {
                line.Key("alternatives").BeginArray();
            }
            for (const ReportRow& row : ranked.rows) {
                WriteRow(line, ranked, row, link, desired, result.farEnd);
                line.EndObject();
                // Without the best setting each ranked setting is a line of its own, so the writer
                // is replaced after each one: three ranked settings give three lines. With it, the
                // rows collect in one writer until the end.
                if (!request.best) {
                    run.out.Write(line.Text() + "\n");
                    line = CJsonWriter();
                }
            }
            if (request.best && request.alternatives != 0) {
                line.EndArray();
            }
            if (request.best) {
                // Ends the object that WriteRow opened for the best setting.
                run.out.Write(line.EndObject().Text() + "\n");
            }
            continue;
        }
        if (request.format != Format::Text) {
            stream.Write(request.best ? best : ranked);
            continue;
        }
        // A blank line separates the answers of two rates, and none comes before the first. When
        // only alternatives are asked for, a short head takes the place of the result block above
        // the table.
        run.out.Write(
            (first ? "" : "\n") +
            RenderLines(request.best ? best : RankingHeadReport(desired, link, result.farEnd)));
        first = false;
        if (request.alternatives != 0) {
            run.out.Write(ranked.rows.empty() ? "No setting reaches this rate\n"
                                              : RenderTable(ranked));
        }
    }
    // Whether any rate came is known only once Next has returned false, so an empty request is
    // refused here, after the loop.
    run.rates.RequireSome();
    return status;
}
