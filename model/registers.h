// SPDX-License-Identifier: GPL-3.0-or-later
// The 950's register limits, the highest times clock a search tries, the best-triple rule and
// the one-percent window in exact 64-bit arithmetic: shared by the settings search, its fast
// path and the exhaustive search. Internal to the core library.
#pragma once

#include <algorithm>
#include <cstdint>

inline constexpr uint32_t kLowestDivisor = 1;
inline constexpr uint32_t kHighestDivisor = 65535;
inline constexpr uint8_t kLowestTimesClock = 4;
inline constexpr uint8_t kHighestTimesClock = 16;
inline constexpr uint8_t kLowestPrescaler = 8;
inline constexpr uint8_t kHighestPrescaler = 255;

// The first times clock the search tries for rate: clock / rate, at most 16 (rate nonzero).
// Below 4 no times clock is tried.
inline uint32_t HighestTimesClock(uint32_t clock, uint32_t rate) {
    return std::min<uint32_t>(clock / rate, kHighestTimesClock);
}

// The search keeps the triple with the smallest deviation; the times clocks are tried from the
// highest down, and a later triple wins only with a strictly smaller deviation, so among equal
// deviations the highest times clock stays.
struct BestTriple {
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    uint32_t deviation = kNone;
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;

    bool Found() const { return deviation != kNone; }
    void Offer(uint32_t candidateDeviation, uint16_t d, uint8_t t, uint8_t p) {
        if (candidateDeviation < deviation) {
            deviation = candidateDeviation;
            divisor = d;
            timesClock = t;
            prescaler = p;
        }
    }
};

// The rates a produced rate p accepts, exactly: b with 99 b <= 100 p <= 101 b, that is
// ceil(100 p / 101) to floor(100 p / 99).
struct AcceptedRates {
    uint64_t lowest;
    uint64_t highest;
};

inline AcceptedRates WindowOf(uint64_t produced) {
    return {(produced * 100 + 100) / 101, produced * 100 / 99};
}
