// SPDX-License-Identifier: GPL-3.0-or-later
// --find-crystal: the crystal catalogue ranked for the rates, scored as they come.
#include <string>
#include <vector>

#include "cli/calc_runners.h"
#include "cli/rate_input.h"
#include "resources/crystal_catalogue.h"
#include "service/link_tables.h"
#include "service/reports.h"

namespace {

// Rates are scored this many at a time, each batch over the threads.
constexpr size_t kRatesPerBatch = 4096;

}  // namespace

int RunFindCrystalMode(const CalcRun& run) {
    const CalcRequest& request = run.request;
    CCrystalRanking ranking(CrystalCatalogue(), request.config.clockScale, request.config.maxBaud,
                            request.link);
    // The ranking keeps its scores between calls, so batches add up to one result.
    const auto score = [&](const std::vector<uint32_t>& rates) {
        ranking.Add(rates, run.threads, [&run](size_t done, size_t total) {
            run.progress(done, total);
            return true;
        });
    };
    std::vector<uint32_t> batch;
    for (uint32_t rate = 0; run.rates.Next(rate);) {
        batch.push_back(rate);
        // Only one batch of rates is held at a time, however many come: 10000 rates are scored as
        // 4096, 4096 and, after the loop, the remaining 1808.
        if (batch.size() == kRatesPerBatch) {
            score(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) {
        score(batch);
    }
    // With no rate given the default ones are scored, which is why this mode doesn't call
    // RequireSome. The test has to follow the last batch.
    if (ranking.RateCount() == 0) {
        score(DefaultCrystalRates());
    }
    run.out.Write(
        (request.format == Format::Text ? FarEndSamplingText(request.link) : "") +
        Render(Stated(CrystalReport(ranking.Ranked(), ranking.RateCount(), request.top), request),
               request.format));
    // The ranking is flushed before the note is written, so the two keep their order when both
    // streams reach the same terminal.
    if (ranking.LeftOut() != 0) {
        run.out.Flush();
        run.err << "veltrane-calc: --find-crystal: "
                << LeftOutCrystalsText(ranking.LeftOut(), request.config.clockScale) << "\n";
    }
    return kAllAccepted;
}
