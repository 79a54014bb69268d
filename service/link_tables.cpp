// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_tables.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "model/int128.h"
#include "model/uart.h"
#include "service/algorithm_survey.h"
#include "service/rate_service.h"
#include "service/standard_rates.h"

std::optional<LinkSetting> CalculatorLinkSetting(uint32_t crystalHz, int32_t clockScale,
                                                 uint32_t maxBaud, uint32_t rate,
                                                 const LinkConditions& link) {
    if (rate == 0 || rate > maxBaud || !IsClockInExactDomain(crystalHz, clockScale, maxBaud)) {
        return std::nullopt;
    }
    CUart950 uart;  // the window's search on a model of its own
    uart.m_crystalHz = crystalHz;
    uart.m_clockScale = clockScale;
    UartSettings settings;
    if (!uart.FindBestSettings(rate, settings.divisor, settings.timesClock, settings.prescaler)) {
        return std::nullopt;
    }
    const uint32_t clock = uart.GetEffectiveClock();
    return LinkSetting{settings, JudgeLink(clock, settings, rate, link)};
}

namespace {

// BestLinkSetting with the rate's target, which depends on the rate and the link alone.
std::optional<LinkSetting> BestLinkSettingFor(uint32_t clock, uint32_t rate,
                                              const LinkConditions& link,
                                              const std::optional<LinkTarget>& target) {
    if (!target) {
        return std::nullopt;
    }
    const std::optional<UartSettings> best =
        FindBestSetting(clock, target->searchRate, &target->budget);
    if (!best) {
        return std::nullopt;
    }
    return LinkSetting{*best, JudgeLink(clock, *best, rate, link)};
}

}  // namespace

std::optional<LinkSetting> BestLinkSetting(uint32_t clock, uint32_t rate,
                                           const LinkConditions& link) {
    return BestLinkSettingFor(clock, rate, link, TargetForLink(link, rate));
}

std::vector<StandardRateRow> StandardRateRows(uint32_t crystalHz, int32_t clockScale,
                                              uint32_t maxBaud,
                                              const std::vector<uint32_t>& extraRates,
                                              const LinkConditions& link) {
    std::vector<uint32_t> rates;
    std::unordered_set<uint32_t> listed;  // each rate once, in the order it first comes
    for (const uint32_t rate : StandardRates()) {
        if (rate <= maxBaud && listed.insert(rate).second) {
            rates.push_back(rate);
        }
    }
    for (const uint32_t rate : extraRates) {
        if (listed.insert(rate).second) {
            rates.push_back(rate);
        }
    }
    const uint32_t clock = ScaleClock(crystalHz, clockScale);
    std::vector<StandardRateRow> rows;
    for (const uint32_t rate : rates) {
        StandardRateRow row;
        row.rate = rate;
        row.calculator = CalculatorLinkSetting(crystalHz, clockScale, maxBaud, rate, link);
        const std::optional<LinkTarget> target = TargetForLink(link, rate);
        const std::optional<LinkSetting> best = BestLinkSettingFor(clock, rate, link, target);
        if (best && target &&
            (!row.calculator ||
             HasLargerMargin(clock, best->settings, row.calculator->settings, *target))) {
            row.best = best;
        }
        row.farEnd = target ? target->farEnd : std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

namespace {

uint32_t NearestStandardRate(const ProducedRate& produced) {
    const std::vector<uint32_t>& rates = StandardRates();
    // The first standard rate at or above the produced one, N / R >= r, i.e. N >= r R.
    const auto above = std::find_if(rates.begin(), rates.end(), [&produced](uint32_t rate) {
        return produced.numerator <= uint64_t{rate} * produced.denominator;
    });
    if (above == rates.begin()) {
        return rates.front();
    }
    if (above == rates.end()) {
        return rates.back();
    }
    // Below r2 and above r1: nearer r1 by ratio when p / r1 < r2 / p, i.e. N^2 < r1 r2 R^2.
    using Wide = Int128;  // products below 2^120: two rates, two register products
    const uint32_t lower = *(above - 1);
    const Wide square = Wide{produced.numerator} * produced.numerator;
    const Wide between = Wide{lower} * *above * produced.denominator * Wide{produced.denominator};
    return square < between ? lower : *above;
}

}  // namespace

DecodedRow DecodeRegisters(uint32_t clock, const UartSettings& registers,
                           const LinkConditions& link) {
    DecodedRow row;
    row.settings = {registers.divisor, registers.timesClock, registers.prescaler};
    row.nearestStandardRate = NearestStandardRate(ProducedRateOf(clock, row.settings));
    row.margin = JudgeLink(clock, row.settings, row.nearestStandardRate, link);
    return row;
}

namespace {

// A rate no setting reaches is worse than every margin.
bool Worse(std::optional<double> a, std::optional<double> b) {
    return !a ? b.has_value() : b && *a < *b;
}

// The worst of rates' margins: none when a rate has no setting (then the first such rate).
struct WorstMargin {
    size_t passes = 0;
    size_t exact = 0;
    uint32_t rate = 0;
    std::optional<double> margin;
    LinkVerdict verdict = LinkVerdict::Ok;
    bool any = false;

    void Add(uint32_t r, std::optional<LinkSetting> setting) {
        if (setting && !setting->margin.judged) {
            setting.reset();  // no far end to work with
        }
        const std::optional<double> m =
            setting ? std::optional<double>(setting->margin.marginPercent) : std::nullopt;
        passes += setting && setting->margin.verdict != LinkVerdict::Fails ? 1u : 0u;
        exact += setting && setting->margin.exact ? 1u : 0u;
        if (!any || Worse(m, margin)) {
            margin = m;
            rate = r;
            verdict = setting ? setting->margin.verdict : LinkVerdict::Fails;
            any = true;
        }
    }
};

// targets: TargetForLink of each rate, the same for every crystal.
CrystalScore ScoreCrystal(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud,
                          const std::vector<uint32_t>& rates,
                          const std::vector<std::optional<LinkTarget>>& targets,
                          const LinkConditions& link) {
    CrystalScore score;
    score.crystalHz = crystalHz;
    // A crystal whose scaled clock does not fit 32 bits has no clock and no setting.
    const bool fits =
        clockScale < 1 || uint64_t{crystalHz} * static_cast<uint32_t>(clockScale) <= UINT32_MAX;
    score.clock = fits ? ScaleClock(crystalHz, clockScale) : 0;
    WorstMargin best;
    for (size_t i = 0; i < rates.size(); ++i) {
        best.Add(rates[i], BestLinkSettingFor(score.clock, rates[i], link, targets[i]));
    }
    score.passes = best.passes;
    score.exact = best.exact;
    score.worstRate = best.rate;
    score.worstMargin = best.margin;
    score.worstVerdict = best.verdict;
    // The window's own search beside it, where its arithmetic is exact.
    if (IsClockInExactDomain(crystalHz, clockScale, maxBaud)) {
        WorstMargin calculator;
        for (const uint32_t rate : rates) {
            calculator.Add(rate, CalculatorLinkSetting(crystalHz, clockScale, maxBaud, rate, link));
        }
        score.calculatorPasses = calculator.passes;
        score.calculatorWorstMargin = calculator.margin;
    }
    return score;
}

}  // namespace

std::vector<CrystalScore> RankCrystals(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                       uint32_t maxBaud, const std::vector<uint32_t>& rates,
                                       const LinkConditions& link,
                                       const std::function<bool(size_t, size_t)>& progress) {
    const std::vector<std::optional<LinkTarget>> targets = TargetsForLink(link, rates);
    std::vector<CrystalScore> scores(crystals.size());
    std::atomic<size_t> nextCrystal{0};
    std::atomic<bool> stopped{false};
    std::mutex telling;
    size_t done = 0;
    const auto work = [&] {
        for (size_t index = nextCrystal++; index < crystals.size() && !stopped;
             index = nextCrystal++) {
            scores[index] =
                ScoreCrystal(crystals[index], clockScale, maxBaud, rates, targets, link);
            const std::lock_guard lock(telling);
            if (!stopped && !progress(++done, crystals.size())) {
                stopped = true;
            }
        }
    };
    const size_t threads = std::min<size_t>(std::max<uint32_t>(g_surveyThreads, 1),
                                            std::max<size_t>(crystals.size(), 1));
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads share the crystals; the ranking is the same
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (stopped) {
        return {};
    }
    std::stable_sort(scores.begin(), scores.end(),
                     [&](const CrystalScore& a, const CrystalScore& b) {
                         const bool aAll = a.passes == rates.size();
                         const bool bAll = b.passes == rates.size();
                         if (aAll != bAll) {
                             return aAll;
                         }
                         if (a.worstMargin != b.worstMargin) {
                             return Worse(b.worstMargin, a.worstMargin);
                         }
                         return a.exact > b.exact;
                     });
    return scores;
}
