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

int RunExhaustiveMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const ClockConfig& config = request.config;
    const uint32_t clock = config.Clock();
    const TimesClockBudget budget = BudgetPerTimesClock(request.link);
    CReportStream stream(run.out, request.format);
    int status = kAllAccepted;
    bool first = true;
    for (uint32_t desired = 0; run.rates.Next(desired);) {
        const ExhaustiveQueryResult result = QueryExhaustive(
            config, desired, request.alternatives, request.rankByMargin ? &budget : nullptr);
        status = result.accepted ? status : kSomeRefused;
        Report best = ExhaustiveReport();
        Report ranked = SettingsReport();
        AddExhaustiveRow(best, clock, desired, result, request.link);
        const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
            config.crystalHz, config.clockScale, config.maxBaud, desired, request.link);
        AddSettingsRows(ranked, clock, desired, result.ranked, request.link,
                        calculator ? std::optional(calculator->settings) : std::nullopt);
        best = WithFarEndSampling(std::move(best), request.link, kFarEndSamplingLine);
        ranked = WithFarEndSampling(std::move(ranked), request.link, kFarEndSamplingColumn);
        if (request.format == Format::Json && request.best && request.alternatives != 0) {
            // One object per rate, its ranked settings inside.
            CJsonWriter json;
            WriteMembers(json.BeginObject(), best.columns, best.rows.front());
            json.Key("alternatives").BeginArray();
            for (const ReportRow& row : ranked.rows) {
                WriteMembers(json.BeginObject(), ranked.columns, row);
                json.EndObject();
            }
            run.out.Write(json.EndArray().EndObject().Text() + "\n");
            continue;
        }
        if (request.format != Format::Text) {
            stream.Write(request.best ? best : ranked);
            continue;
        }
        run.out.Write((first ? "" : "\n") +
                      (request.best ? RenderLines(best)
                                    : "Desired Baudrate : " + std::to_string(desired) + "\n"));
        first = false;
        if (request.alternatives != 0) {
            run.out.Write(ranked.rows.empty() ? "No setting reaches this rate\n"
                                              : RenderTable(ranked));
        }
    }
    run.rates.RequireSome();
    return status;
}
