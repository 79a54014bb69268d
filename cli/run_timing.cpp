// SPDX-License-Identifier: GPL-3.0-or-later
// --timing: the frame's timing, both ways, of the setting each rate gets.
#include <optional>

#include "cli/calc_runners.h"
#include "cli/rate_input.h"
#include "service/exhaustive_query.h"
#include "service/link_tables.h"
#include "service/reports.h"

// The calculator's setting; the exhaustive search's, by deviation or with --rank margin by
// margin; against a far-end UART this end's best for it.
int RunTimingMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    const ClockConfig& config = request.config;
    const uint32_t clock = config.Clock();
    const TimesClockBudget budget = BudgetPerTimesClock(request.link);
    Report setting = TimingSettingReport();
    Report bits = TimingReport();
    CReportStream stream(run.out, request.format);
    int status = kAllAccepted;
    bool first = true;
    for (uint32_t desired = 0; run.rates.Next(desired);) {
        std::optional<UartSettings> chosen;
        // A far-end UART comes first: with one given, best and rankByMargin are not looked at, and
        // a rate above maxBaud is refused without a search.
        if (request.link.farEndUart) {
            const std::optional<LinkSetting> best =
                desired <= config.maxBaud ? BestLinkSetting(clock, desired, request.link)
                                          : std::nullopt;
            chosen = best ? std::optional(best->settings) : std::nullopt;
        } else if (request.best || request.rankByMargin) {
            // The budget goes in only for ranking by margin; a null pointer leaves the search to
            // rank by deviation.
            const ExhaustiveQueryResult result =
                QueryExhaustive(config, desired, 0, request.rankByMargin ? &budget : nullptr);
            chosen = result.accepted ? std::optional(result.best) : std::nullopt;
        } else {
            const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
                config.crystalHz, config.clockScale, config.maxBaud, desired, request.link);
            chosen = calculator ? std::optional(calculator->settings) : std::nullopt;
        }
        // One refused rate settles the status of the whole run: a later accepted rate leaves it as
        // it is.
        status = chosen ? status : kSomeRefused;
        // Both reports are reused from rate to rate, so the previous rate's rows must go before
        // new ones are added.
        setting.rows.clear();
        bits.rows.clear();
        const bool timed = AddTimingRows(setting, bits, clock, desired, chosen, request.link);
        // The other formats stream the bit rows alone; the setting report is written as text only.
        if (request.format != Format::Text) {
            stream.Write(bits);
            continue;
        }
        // A blank line goes before each block but the first, and the table is left out when
        // AddTimingRows returns false.
        run.out.Write((first ? "" : "\n") +
                      RenderLines(WithFarEndSamplingLine(setting, "farEndProduced", request.link)) +
                      (timed ? RenderTable(bits) : ""));
        first = false;
    }
    run.rates.RequireSome();
    return status;
}
