// SPDX-License-Identifier: GPL-3.0-or-later
#include <new>

#include "service/legacy_algorithm.h"
#include "service/rate_service.h"

CUart950* g_uart = nullptr;
uint32_t g_crystalHz = 0;
int32_t g_clockScale = 0;
uint32_t g_maxBaud = 0;

bool CreateUart() {
    g_uart = new (std::nothrow) CUart950();
    return g_uart != nullptr;
}

void DestroyUart() {
    delete g_uart;  // through the virtual destructor of CUart
    g_uart = nullptr;
}

void ConfigureClock(int32_t clockScale, uint32_t crystalHz) {
    g_uart->m_clockScale = clockScale;
    g_uart->m_crystalHz = crystalHz;
}

uint32_t GetModuleClock() {
    return ScaleClock(g_crystalHz, g_clockScale);
}

uint8_t TryBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock, uint8_t& prescaler,
                    uint8_t useNewAlgorithm) {
    if (useNewAlgorithm != 0) {
        return g_uart->FindBestSettings(rate, divisor, timesClock, prescaler) ? 1 : 0;
    }
    return LegacyFindSettings(rate, divisor, timesClock, prescaler);
}

uint32_t GetExactBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                          uint8_t& prescaler) {
    if (!g_uart->FindBestSettings(rate, divisor, timesClock, prescaler)) {
        return 0;
    }
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return 0;
    }
    // The eight-fold clock keeps its low 32 bits; the register product always fits.
    return (GetModuleClock() * 8u) / (uint32_t{timesClock} * prescaler * divisor);
}

// Both neighbour searches try their candidates one after the other, each a full settings
// search. Where the model can tell a stretch of candidates that the search refuses alike, the
// loop moves past it at once; the candidate it stops at is searched as any other.
uint32_t FindNextHigherBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                                uint8_t& prescaler) {
    const uint32_t clock = g_uart->GetEffectiveClock();
    // Candidates rate + 1 up to and including g_maxBaud; never wrapping round past 2^32 - 1.
    uint32_t candidate = rate < g_maxBaud ? rate + 1 : 0;
    while (candidate != 0) {
        if (TryBaudRate(candidate, divisor, timesClock, prescaler, 1) == 1) {
            return candidate;
        }
        // Refused, and so is the rest of its stretch where the model can tell one.
        const std::optional<SearchAnswer> refused =
            FindKnownAnswer(SearchKind::Current, clock, candidate, AnswerUse::Always);
        const uint32_t refusedUpTo = refused ? refused->last : candidate;
        candidate = refusedUpTo < g_maxBaud ? refusedUpTo + 1 : 0;
    }
    return 0;
}

uint32_t FindNextLowerBaudRate(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                               uint8_t& prescaler) {
    const uint32_t clock = g_uart->GetEffectiveClock();
    // Candidates rate - 1 down to and including 1; a rate of 0 has none.
    uint32_t candidate = rate > 1 ? rate - 1 : 0;
    while (candidate != 0) {
        if (TryBaudRate(candidate, divisor, timesClock, prescaler, 1) == 1) {
            return candidate;
        }
        // Refused, and so is the rest of its stretch down to its start (at least 1; 0 ends).
        const std::optional<SearchAnswer> refused =
            FindKnownAnswer(SearchKind::Current, clock, candidate, AnswerUse::Always);
        candidate = (refused ? refused->first : candidate) - 1;
    }
    return 0;
}

void QueryBaudRate(uint32_t desiredRate, RateQueryResult& result) {
    result.exactRate = 0;
    result.nextHigherRate = 0;
    result.nextLowerRate = 0;
    result.divisor = 0;
    result.timesClock = 0;
    result.prescaler = 0;

    if (desiredRate == 0) {
        result.accepted = 0;
        result.nextHigherRate =
            FindNextHigherBaudRate(0, result.divisor, result.timesClock, result.prescaler);
        return;
    }
    if (desiredRate > g_maxBaud) {
        // The nearest rate below is the highest accepted one at or below the bound: the bound
        // itself when the clock can produce it, else the first accepted rate under it.
        result.accepted = 0;
        if (g_maxBaud != 0) {
            if (TryBaudRate(g_maxBaud, result.divisor, result.timesClock, result.prescaler, 1) ==
                1) {
                result.nextLowerRate = g_maxBaud;
            } else {
                result.nextLowerRate = FindNextLowerBaudRate(g_maxBaud, result.divisor,
                                                             result.timesClock, result.prescaler);
            }
        }
        return;
    }
    result.accepted =
        TryBaudRate(desiredRate, result.divisor, result.timesClock, result.prescaler, 1);
    if (result.accepted != 0) {
        result.exactRate =
            GetExactBaudRate(desiredRate, result.divisor, result.timesClock, result.prescaler);
        return;
    }
    result.nextHigherRate =
        FindNextHigherBaudRate(desiredRate, result.divisor, result.timesClock, result.prescaler);
    result.nextLowerRate =
        FindNextLowerBaudRate(desiredRate, result.divisor, result.timesClock, result.prescaler);
}
