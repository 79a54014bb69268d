#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "service/rate_service.h"

namespace {

constexpr uint32_t kSurveyCrystalHz = 18000000;
constexpr int32_t kSurveyClockScale = 1;

// Where stretch i of n of the rates 0 to end - 1 begins.
uint32_t StretchStart(uint32_t i, uint32_t n, uint32_t end) {
    return static_cast<uint32_t>(uint64_t{end} * i / n);
}

// The counters of one stretch of survey rates.
struct SurveyCounts {
    uint32_t possibleRates = 0;
    uint32_t timesClockSum = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};
};

void SurveyRates(uint32_t first, uint32_t end, uint8_t useNewAlgorithm, SurveyCounts& result) {
    SurveyCounts counts;  // local, so that threads do not share cache lines while counting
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

void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm) {
    g_clockScale = kSurveyClockScale;
    g_crystalHz = kSurveyCrystalHz;
    ConfigureClock(kSurveyClockScale, kSurveyCrystalHz);

    // The rates below a quarter of the crystal, each tried once. The statistics are sums, so the
    // rates are split into one stretch per hardware thread; the searches only read the model
    // and the module variables.
    const uint32_t end = g_crystalHz >> 2;
    const uint32_t workers = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
    std::vector<SurveyCounts> counts(workers);
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (uint32_t i = 1; i < workers; ++i) {
            threads.emplace_back(SurveyRates, StretchStart(i, workers, end),
                                 StretchStart(i + 1, workers, end), useNewAlgorithm,
                                 std::ref(counts[i]));
        }
        SurveyRates(0, StretchStart(1, workers, end), useNewAlgorithm, counts[0]);
    }
    for (const SurveyCounts& part : counts) {
        possibleRates += part.possibleRates;
        averageTcr += part.timesClockSum;
        attemptedRates += part.attemptedRates;
        for (size_t t = 0; t < tcrCounts.size(); ++t) {
            tcrCounts[t] += part.tcrCounts[t];
        }
    }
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

std::string RunSurveyReport() {
    AlgorithmStats legacy;
    AlgorithmStats current;
    SurveyAlgorithm(legacy.possibleRates, legacy.averageTcr, legacy.attemptedRates,
                    legacy.tcrCounts, 0);
    SurveyAlgorithm(current.possibleRates, current.averageTcr, current.attemptedRates,
                    current.tcrCounts, 1);
    return FormatSurveyReport(legacy, current);
}
