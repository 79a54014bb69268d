// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/link_tables.h"

#include <algorithm>
#include <cmath>

#include "model/uart.h"

std::optional<LinkSetting> WindowLinkSetting(uint32_t crystalHz, int32_t clockScale,
                                             uint32_t maxBaud, uint32_t rate,
                                             const LinkConditions& link) {
    if (rate == 0 || rate > maxBaud || !IsClockInExactDomain(crystalHz, clockScale, maxBaud)) {
        return std::nullopt;
    }
    CUart950 uart;  // the window's search on a model of its own
    uart.m_crystalHz = crystalHz;
    uart.m_clockScale = clockScale;
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    if (!uart.FindBestSettings(rate, divisor, timesClock, prescaler)) {
        return std::nullopt;
    }
    const uint32_t clock = uart.GetEffectiveClock();
    const UartSettings settings{
        divisor, timesClock, prescaler,
        static_cast<uint32_t>(uint64_t{clock} * 8 / (uint64_t{divisor} * timesClock * prescaler))};
    return LinkSetting{settings, JudgeLink(clock, settings, rate, link)};
}

std::optional<LinkSetting> BestLinkSetting(uint32_t clock, uint32_t rate,
                                           const LinkConditions& link) {
    std::optional<LinkSetting> best;
    // The closest setting of each times clock has the largest margin that times clock allows.
    for (const UartSettings& setting : FindClosestSettingPerTimesClock(clock, rate)) {
        const LinkMargin margin = JudgeLink(clock, setting, rate, link);
        if (!best || margin.marginPercent > best->margin.marginPercent ||
            (margin.exact && !best->margin.exact)) {
            best = LinkSetting{setting, margin};
        }
    }
    return best;
}

std::vector<StandardRateRow> StandardRateRows(uint32_t crystalHz, int32_t clockScale,
                                              uint32_t maxBaud,
                                              const std::vector<uint32_t>& extraRates,
                                              const LinkConditions& link) {
    std::vector<uint32_t> rates;
    for (const uint32_t rate : StandardRates()) {
        if (rate <= maxBaud) {
            rates.push_back(rate);
        }
    }
    for (const uint32_t rate : extraRates) {
        if (std::find(rates.begin(), rates.end(), rate) == rates.end()) {
            rates.push_back(rate);
        }
    }
    const uint32_t clock = ScaleClock(crystalHz, clockScale);
    std::vector<StandardRateRow> rows;
    for (const uint32_t rate : rates) {
        StandardRateRow row;
        row.rate = rate;
        row.window = WindowLinkSetting(crystalHz, clockScale, maxBaud, rate, link);
        const std::optional<LinkSetting> best = BestLinkSetting(clock, rate, link);
        if (best &&
            (!row.window || best->margin.marginPercent > row.window->margin.marginPercent + 1e-9)) {
            row.best = best;
        }
        rows.push_back(row);
    }
    return rows;
}

DecodedRow DecodeRegisters(uint32_t clock, const DecodedRegisters& registers,
                           const LinkConditions& link) {
    const uint64_t product =
        uint64_t{registers.divisor} * registers.timesClock * registers.prescaler;
    DecodedRow row;
    row.settings = {registers.divisor, registers.timesClock, registers.prescaler,
                    static_cast<uint32_t>(uint64_t{clock} * 8 / product)};
    const double exact = 8.0 * clock / static_cast<double>(product);
    row.nearestStandardRate = StandardRates().front();
    for (const uint32_t rate : StandardRates()) {
        if (std::abs(exact - rate) < std::abs(exact - row.nearestStandardRate)) {
            row.nearestStandardRate = rate;
        }
    }
    row.margin = JudgeLink(clock, row.settings, row.nearestStandardRate, link);
    return row;
}

namespace {

// A rate no setting reaches is worse than every margin.
bool Worse(std::optional<double> a, std::optional<double> b) {
    return !a ? b.has_value() : b && *a < *b;
}

}  // namespace

std::vector<CrystalScore> RankCrystals(const std::vector<uint32_t>& crystals, int32_t clockScale,
                                       uint32_t maxBaud, const std::vector<uint32_t>& rates,
                                       const LinkConditions& link,
                                       const std::function<bool(size_t, size_t)>& progress) {
    std::vector<CrystalScore> scores;
    for (size_t index = 0; index < crystals.size(); ++index) {
        CrystalScore score;
        score.crystalHz = crystals[index];
        score.clock = ScaleClock(score.crystalHz, clockScale);
        bool first = true;
        for (const uint32_t rate : rates) {
            const std::optional<LinkSetting> best = BestLinkSetting(score.clock, rate, link);
            const std::optional<double> margin =
                best ? std::optional<double>(best->margin.marginPercent) : std::nullopt;
            score.passes += best && best->margin.verdict != LinkVerdict::Fails ? 1u : 0u;
            score.exact += best && best->margin.exact ? 1u : 0u;
            if (first || Worse(margin, score.worstMargin)) {
                score.worstMargin = margin;
                score.worstRate = rate;
                score.worstVerdict = best ? best->margin.verdict : LinkVerdict::Fails;
                first = false;
            }
        }
        // The window's own search beside it, where its arithmetic is exact.
        if (IsClockInExactDomain(score.crystalHz, clockScale, maxBaud)) {
            size_t passes = 0;
            std::optional<double> worst;
            bool firstRate = true;
            for (const uint32_t rate : rates) {
                const std::optional<LinkSetting> window =
                    WindowLinkSetting(score.crystalHz, clockScale, maxBaud, rate, link);
                const std::optional<double> margin =
                    window ? std::optional<double>(window->margin.marginPercent) : std::nullopt;
                passes += window && window->margin.verdict != LinkVerdict::Fails ? 1u : 0u;
                if (firstRate || Worse(margin, worst)) {
                    worst = margin;
                    firstRate = false;
                }
            }
            score.windowPasses = passes;
            score.windowWorstMargin = worst;
        }
        scores.push_back(score);
        if (!progress(index + 1, crystals.size())) {
            return {};
        }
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
