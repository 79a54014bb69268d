// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "service/rate_service.h"

namespace {

constexpr uint32_t kSurveyCrystalHz = 18000000;
constexpr int32_t kSurveyClockScale = 1;

// Rates per block that a thread takes at a time.
constexpr uint32_t kSurveyBlock = 1u << 16;

// The counters of one thread.
struct SurveyCounts {
    uint32_t possibleRates = 0;
    uint32_t timesClockSum = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};
};

// Adds the rates first to end - 1 to result.
void SurveyRates(uint32_t first, uint32_t end, uint8_t useNewAlgorithm, SurveyCounts& result) {
    SurveyCounts counts = result;  // local, so that threads share no cache line while counting
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    for (uint32_t rate = first; rate < end; ++rate) {
        const uint8_t accepted = TryBaudRate(rate, divisor, timesClock, prescaler, useNewAlgorithm);
        ++counts.attemptedRates;
        if (accepted == 1) {
            ++counts.possibleRates;
            counts.timesClockSum += timesClock;
            ++counts.tcrCounts[timesClock - 1u];  // an accepted times clock is 4 to 16
        }
    }
    result = counts;
}

}  // namespace

AlgorithmStats CountAcceptedRates(uint32_t end, uint8_t useNewAlgorithm) {
    // The statistics are sums, so the hardware threads take turns at blocks of rates (low rates
    // cost more than high ones, so blocks balance the load where halves would not); the
    // searches only read the model and the module variables.
    const uint32_t workers = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
    std::atomic<uint32_t> nextBlock{0};
    const auto work = [end, useNewAlgorithm, &nextBlock](SurveyCounts& counts) {
        for (;;) {
            const uint64_t first = uint64_t{nextBlock.fetch_add(1)} * kSurveyBlock;
            if (first >= end) {
                return;
            }
            const uint64_t last = std::min<uint64_t>(first + kSurveyBlock, end);
            SurveyRates(static_cast<uint32_t>(first), static_cast<uint32_t>(last), useNewAlgorithm,
                        counts);
        }
    };
    std::vector<SurveyCounts> counts(workers);
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (uint32_t i = 1; i < workers; ++i) {
            threads.emplace_back(work, std::ref(counts[i]));
        }
        work(counts[0]);
    }
    AlgorithmStats total;
    for (const SurveyCounts& part : counts) {
        total += {part.possibleRates, part.timesClockSum, part.attemptedRates, part.tcrCounts};
    }
    return total;
}

AlgorithmStats& AlgorithmStats::operator+=(const AlgorithmStats& other) {
    possibleRates += other.possibleRates;
    averageTcr += other.averageTcr;
    attemptedRates += other.attemptedRates;
    for (size_t t = 0; t < tcrCounts.size(); ++t) {
        tcrCounts[t] += other.tcrCounts[t];
    }
    return *this;
}

void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm) {
    g_clockScale = kSurveyClockScale;
    g_crystalHz = kSurveyCrystalHz;
    ConfigureClock(kSurveyClockScale, kSurveyCrystalHz);

    // The rates below a quarter of the crystal, each tried once.
    AlgorithmStats stats{possibleRates, averageTcr, attemptedRates, tcrCounts};
    stats += CountAcceptedRates(g_crystalHz >> 2, useNewAlgorithm);
    possibleRates = stats.possibleRates;
    averageTcr = stats.averageTcr;
    attemptedRates = stats.attemptedRates;
    tcrCounts = stats.tcrCounts;
    // Never 0 at the fixed clock: both algorithms accept hundreds of thousands of rates.
    if (possibleRates != 0) {
        averageTcr /= possibleRates;
    }
}

std::string FormatSurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current) {
    std::string text;
    const auto block = [&text](const char* prefix, const AlgorithmStats& stats) {
        char line[96];
        std::snprintf(line, sizeof line, "%sNumbersOfAttemptedBaudrates = %u\n", prefix,
                      stats.attemptedRates);
        text += line;
        std::snprintf(line, sizeof line, "%sNumberOfPossibleBaudrates = %u\n", prefix,
                      stats.possibleRates);
        text += line;
        std::snprintf(line, sizeof line, "%sAverageTCR = %u\n", prefix, stats.averageTcr);
        text += line;
        for (unsigned t = 4; t <= 16; ++t) {
            std::snprintf(line, sizeof line, "   TCR %u = %u\n", t, stats.tcrCounts[t - 1]);
            text += line;
        }
    };
    block("", legacy);
    text += "\n\n";
    block("New", current);
    return text;
}

std::string RunSurveyReport(const SurveyRun& survey) {
    AlgorithmStats legacy;
    AlgorithmStats current;
    survey(legacy.possibleRates, legacy.averageTcr, legacy.attemptedRates, legacy.tcrCounts, 0);
    survey(current.possibleRates, current.averageTcr, current.attemptedRates, current.tcrCounts, 1);
    return FormatSurveyReport(legacy, current);
}
