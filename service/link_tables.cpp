// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_tables.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "model/int128.h"
#include "model/uart.h"
#include "service/algorithm_survey.h"
#include "service/rate_service.h"
#include "service/standard_rates.h"
#include "service/thread_pool.h"

// Each rate is answered by two searches, the model's own FindBestSettings and FindBestSetting
// around the link's target, and JudgeLink gives both results their margins. A table row keeps the
// second result only where the first is missing or has a smaller margin. Decoding a register dump
// needs no search: it works out the rate the registers produce and judges it at the nearest
// standard rate. The crystal ranking runs both searches for each crystal and rate on pool threads
// and folds the margins into two running tallies per crystal, so Ranked is called after Add has
// finished.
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
    // The search is centred on the target's window rate, which with a far-end UART is that UART's
    // exact rate, while JudgeLink below is still given the desired rate.
    const std::optional<UartSettings> best =
        FindBestSetting(clock, target->windowRate, target->searchRate, &target->budget);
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

std::vector<uint32_t> StandardRatesUpTo(uint32_t maxBaud) {
    std::vector<uint32_t> rates;
    for (const uint32_t rate : StandardRates()) {
        // Looking the rate up in the result so far drops repeats and keeps the table's own order.
        if (rate <= maxBaud && std::find(rates.begin(), rates.end(), rate) == rates.end()) {
            rates.push_back(rate);
        }
    }
    return rates;
}

StandardRateRow RateRowFor(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud, uint32_t rate,
                           const LinkConditions& link) {
    StandardRateRow row;
    row.rate = rate;
    // Worked out before the bound is checked, so that a row above the bound still shows the
    // far-end UART's setting.
    const std::optional<LinkTarget> target = TargetForLink(link, rate);
    row.farEnd = target ? target->farEnd : std::nullopt;
    if (rate > maxBaud) {
        row.aboveBound = true;
        return row;
    }
    row.calculator = CalculatorLinkSetting(crystalHz, clockScale, maxBaud, rate, link);
    const uint32_t clock = ScaleClock(crystalHz, clockScale);
    const std::optional<LinkSetting> best = BestLinkSettingFor(clock, rate, link, target);
    // On equal margins best stays empty, so a row with a calculator setting and no best means the
    // search found nothing with a larger margin. With both empty, neither search had an answer.
    if (best && target &&
        (!row.calculator ||
         HasLargerMargin(clock, best->settings, row.calculator->settings, *target))) {
        row.best = best;
    }
    return row;
}

std::vector<StandardRateRow> StandardRateRows(uint32_t crystalHz, int32_t clockScale,
                                              uint32_t maxBaud,
                                              const std::vector<uint32_t>& extraRates,
                                              const LinkConditions& link) {
    std::vector<uint32_t> rates = StandardRatesUpTo(maxBaud);
    std::unordered_set<uint32_t> listed(rates.begin(), rates.end());
    for (const uint32_t rate : extraRates) {
        // insert reports false for a rate already listed, so an extra rate that repeats a standard
        // one or an earlier extra adds no second row. Extra rates above maxBaud are kept and come
        // out as rows marked aboveBound.
        if (listed.insert(rate).second) {
            rates.push_back(rate);
        }
    }
    std::vector<StandardRateRow> rows;
    for (const uint32_t rate : rates) {
        rows.push_back(RateRowFor(crystalHz, clockScale, maxBaud, rate, link));
    }
    return rows;
}

namespace {

uint32_t NearestStandardRate(const ProducedRate& produced) {
    // The search for neighbours relies on this list being in ascending order and not empty.
    const std::vector<uint32_t>& rates = StandardRates();
    // The first standard rate at or above the produced one, N / R >= r, i.e. N >= r R.
    const auto above = std::find_if(rates.begin(), rates.end(), [&produced](uint32_t rate) {
        return produced.numerator <= uint64_t{rate} * produced.denominator;
    });
    // Outside the table there is only one neighbour. These two returns also keep above - 1 and
    // *above valid further down.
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
    // Between 57600 and 115200, a produced rate of 1000000 / 12 (about 83333) gives 10^12 against
    // 57600 x 115200 x 144, about 9.56 x 10^11, so 115200 is chosen although 57600 is fewer baud
    // away. An exact tie also goes to the higher rate.
    return square < between ? lower : *above;
}

}  // namespace

DecodedRow DecodeRegisters(uint32_t clock, const UartSettings& registers,
                           const LinkConditions& link) {
    DecodedRow row;
    row.settings = {registers.divisor, registers.timesClock, registers.prescaler};
    row.nearestStandardRate = NearestStandardRate(ProducedRateOf(clock, row.settings));
    // A register dump does not say which rate was wanted, so the nearest standard rate stands in
    // for it, and the error and margin are relative to that choice.
    row.margin = JudgeLink(clock, row.settings, row.nearestStandardRate, link);
    return row;
}

namespace {

// A rate no setting reaches is worse than every margin.
bool Worse(std::optional<double> a, std::optional<double> b) {
    // Two missing margins are equal, neither worse than the other, which keeps this a strict order
    // that sorting can use.
    return !a ? b.has_value() : b && *a < *b;
}

}  // namespace

void CrystalTally::Add(uint32_t r, std::optional<LinkSetting> setting) {
    if (setting && !setting->margin.judged) {
        setting.reset();  // no far end to work with
    }
    const std::optional<double> m =
        setting ? std::optional<double>(setting->margin.marginPercent) : std::nullopt;
    // A tight verdict counts as a pass; only fails does not.
    passes += setting && setting->margin.verdict != LinkVerdict::Fails ? 1u : 0u;
    exact += setting && setting->margin.exact ? 1u : 0u;
    // Without any, the first margin would be compared with the empty initial one, which nothing is
    // worse than, and would never be stored. Margins 2.0, 0.5, 0.5, none, -1 make the first,
    // second and fourth rates the worst in turn; after a missing margin nothing replaces it.
    if (!any || Worse(m, margin)) {
        margin = m;
        exactMargin = setting ? setting->margin.exactMargin : std::nullopt;
        rate = r;
        verdict = setting ? setting->margin.verdict : LinkVerdict::Fails;
        any = true;
    }
}

CCrystalRanking::CCrystalRanking(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                 uint32_t maxBaud, const LinkConditions& link)
    : m_clockScale(clockScale), m_maxBaud(maxBaud), m_link(link) {
    for (const uint32_t crystalHz : crystals) {
        // A clock the window refuses as out of range is ranked by no one.
        if (IsClockInExactDomain(crystalHz, clockScale, maxBaud)) {
            m_crystals.push_back({crystalHz, ScaleClock(crystalHz, clockScale), {}, {}});
        } else {
            ++m_leftOut;
        }
    }
}

bool CCrystalRanking::Add(const std::vector<uint32_t>& rates, uint32_t threads,
                          const std::function<bool(size_t, size_t)>& progress) {
    // Targets depend on the rate and the link but not on the crystal, so they are worked out once,
    // and the workers only read them. targets[i] belongs to rates[i].
    const std::vector<std::optional<LinkTarget>> targets = TargetsForLink(m_link, rates);
    std::atomic<size_t> nextCrystal{0};
    std::atomic<bool> stopped{false};
    std::mutex telling;
    size_t done = 0;
    const auto work = [&] {
        // The atomic counter gives each index to one worker, so a crystal's tallies need no lock.
        // A stop is noticed between crystals; one already started is finished.
        for (size_t index = nextCrystal++; index < m_crystals.size() && !stopped;
             index = nextCrystal++) {
            Crystal& crystal = m_crystals[index];
            for (size_t i = 0; i < rates.size(); ++i) {
                // A rate above the bound is searched by no one.
                const bool searched = rates[i] <= m_maxBaud;
                // A rate above the bound is still added, as one without a setting, so it becomes
                // the worst rate and the crystal cannot count as serving all of them.
                crystal.best.Add(rates[i], searched ? BestLinkSettingFor(crystal.clock, rates[i],
                                                                         m_link, targets[i])
                                                    : std::nullopt);
                crystal.calculator.Add(
                    rates[i], CalculatorLinkSetting(crystal.crystalHz, m_clockScale, m_maxBaud,
                                                    rates[i], m_link));
            }
            const std::lock_guard lock(telling);
            // The lock guards done and keeps calls to progress one at a time. Testing stopped
            // again under it means progress is not called once it has asked to stop.
            if (!stopped && !progress(++done, m_crystals.size())) {
                stopped = true;
            }
        }
    };
    // At least one worker, even for zero threads or no crystals, and no more workers than
    // crystals.
    const size_t count =
        std::min<size_t>(std::max<uint32_t>(threads, 1), std::max<size_t>(m_crystals.size(), 1));
    SharedThreadPool().Run(static_cast<uint32_t>(count), [&work](uint32_t) { work(); });
    // Ranked compares passes with this total, so it grows by every rate given, repeats included,
    // just as the tallies count them.
    m_rateCount += rates.size();
    return !stopped;
}

std::vector<CrystalScore> CCrystalRanking::Ranked() const {
    std::vector<CrystalScore> scores;
    for (const Crystal& crystal : m_crystals) {
        CrystalScore score;
        score.crystalHz = crystal.crystalHz;
        score.clock = crystal.clock;
        score.passes = crystal.best.passes;
        score.exact = crystal.best.exact;
        score.worstRate = crystal.best.rate;
        score.worstMargin = crystal.best.margin;
        score.worstMarginExact = crystal.best.exactMargin;
        score.worstVerdict = crystal.best.verdict;
        // The window's own search beside it.
        score.calculatorPasses = crystal.calculator.passes;
        score.calculatorWorstMargin = crystal.calculator.margin;
        score.calculatorWorstMarginExact = crystal.calculator.exactMargin;
        scores.push_back(score);
    }
    // Ties keep the crystals' order, the last key of a plain sort of their positions: the same
    // order as a stable sort, whose merging code would take over a kilobyte of the page's
    // compressed module.
    std::vector<size_t> order(scores.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto before = [&](size_t i, size_t j) {
        const CrystalScore& a = scores[i];
        const CrystalScore& b = scores[j];
        // passes and m_rateCount both run over all calls of Add, so equality means that no rate
        // failed or went without a setting.
        const bool aAll = a.passes == m_rateCount;
        const bool bAll = b.passes == m_rateCount;
        if (aAll != bAll) {
            return aAll;
        }
        if (a.worstMargin != b.worstMargin) {
            // The arguments are swapped because a comes first when b's margin is the worse. The
            // calculator's figures take no part in the order.
            return Worse(b.worstMargin, a.worstMargin);
        }
        return a.exact != b.exact ? a.exact > b.exact : i < j;
    };
    std::sort(order.begin(), order.end(), before);
    std::vector<CrystalScore> ranked;
    for (const size_t i : order) {
        ranked.push_back(scores[i]);
    }
    return ranked;
}

std::vector<CrystalScore> RankCrystals(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                       uint32_t maxBaud, const std::vector<uint32_t>& rates,
                                       const LinkConditions& link,
                                       const std::function<bool(size_t, size_t)>& progress) {
    CCrystalRanking ranking(crystals, clockScale, maxBaud, link);
    // A stopped run has scored some crystals and not others, so its scores cannot be compared and
    // are dropped. The result is also empty when every crystal was out of range.
    if (!ranking.Add(rates, g_surveyThreads, progress)) {
        return {};
    }
    return ranking.Ranked();
}
