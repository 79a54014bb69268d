// SPDX-License-Identifier: GPL-3.0-or-later
// Will the link work: this end against a far-end UART, the standard-rate table and a decoded
// register dump. A rate above the bound is searched by none: its row says so, and it counts as
// refused.
#include <optional>
#include <vector>

#include "cli/calc_runners.h"
#include "cli/rate_input.h"
#include "service/json_writer.h"
#include "service/link_tables.h"
#include "service/reports.h"

int RunPairMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const ClockConfig& config = request.config;
    const uint32_t clock = ScaleClock(config.crystalHz, config.clockScale);
    const FarEndUart& farEnd = *request.link.farEndUart;
    const bool json = request.format == Format::Json;
    Report report = PairReport(!json);
    CReportStream stream(run.out, request.format);
    int status = kAllAccepted;
    for (uint32_t desired = 0; run.rates.Next(desired);) {
        const std::optional<FarEndSetting> farSetting = FarEndBest(farEnd, desired);
        const bool aboveBound = desired > config.maxBaud;
        const std::optional<LinkSetting> best =
            aboveBound ? std::nullopt : BestLinkSetting(clock, desired, request.link);
        status = best ? status : kSomeRefused;
        report.rows.clear();
        AddPairRow(report, !json, clock, desired, request.link, farSetting, best);
        if (aboveBound) {
            report.rows.back().back() = ReportCell::Text(kAboveBound);
        }
        if (json) {
            CJsonWriter line;
            WriteMembers(line.BeginObject(), report.columns, report.rows.back());
            WriteFarEnd(line.Key("farEnd"), request.link, desired, farSetting);
            run.out.Write(line.EndObject().Text() + "\n");
        } else {
            stream.Write(report);
        }
    }
    run.rates.RequireSome();
    return status;
}

int RunTableMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const ClockConfig& c = request.config;
    const uint32_t clock = ScaleClock(c.crystalHz, c.clockScale);
    int status = kAllAccepted;
    // Each row as it is computed, as text a table whose columns need no later row.
    CReportStream stream(run.out, request.format, ReportFormat::Table);
    const auto report = [&](const std::vector<StandardRateRow>& rows) {
        return Stated(StandardRateReport(clock, rows, request.link.farEndUart), request);
    };
    if (request.format == Format::Text) {
        run.out.Write(FarEndSamplingText(request.link));
    }
    stream.Write(report({}));  // the header
    const auto add = [&](uint32_t rate) {
        const StandardRateRow row =
            RateRowFor(c.crystalHz, c.clockScale, c.maxBaud, rate, request.link);
        status = row.calculator || row.best ? status : kSomeRefused;
        stream.Write(report({row}));
    };
    for (const uint32_t rate : StandardRatesUpTo(c.maxBaud)) {
        add(rate);
    }
    // Then each rate as it is given, as every mode answers it: nothing is kept to leave out
    // the ones already listed.
    for (uint32_t rate = 0; run.rates.Next(rate);) {
        add(rate);
    }
    return status;
}

int RunDecodeMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const LinkConditions& link = request.link;
    const uint32_t clock = request.config.Clock();
    const DecodedRow decoded = DecodeRegisters(clock, request.decode, link);
    if (request.format == Format::Json && link.farEndUart) {
        // The far end as an object of its own, as the pair gives it.
        const Report report = DecodeReport(clock, decoded);
        CJsonWriter line;
        WriteMembers(line.BeginObject(), report.columns, report.rows.front());
        WriteFarEnd(line.Key("farEnd"), link, decoded.nearestStandardRate, decoded.margin.farEnd);
        run.out.Write(line.EndObject().Text() + "\n");
        return kAllAccepted;
    }
    const Report report = WithFarEndUart(DecodeReport(clock, decoded), "nearestStandardRate",
                                         Audience::Everyone, link, decoded.nearestStandardRate,
                                         decoded.margin.farEnd, FarEndHeaders::Table);
    run.out.Write((request.format == Format::Text ? FarEndSamplingText(link) : "") +
                  Render(Stated(report, request), request.format));
    return kAllAccepted;
}
