#include <cstdio>

#include "service/rate_service.h"

namespace {

constexpr uint32_t kSurveyCrystalHz = 18000000;
constexpr int32_t kSurveyClockScale = 1;

}  // namespace

void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm) {
    g_clockScale = kSurveyClockScale;
    g_crystalHz = kSurveyCrystalHz;
    ConfigureClock(kSurveyClockScale, kSurveyCrystalHz);

    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    for (uint32_t rate = 0; rate < (g_crystalHz >> 2); ++rate) {
        const uint8_t accepted = TryBaudRate(rate, divisor, timesClock, prescaler, useNewAlgorithm);
        ++attemptedRates;
        if (accepted == 1) {
            ++possibleRates;
            averageTcr += timesClock;
            ++tcrCounts[timesClock - 1u];  // an accepted times clock is 4 to 16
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
