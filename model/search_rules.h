// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings search and its fast path share, private to the model: the highest times
// clock tried, the best-triple rule, the one-percent window of a produced rate in exact 64-bit
// arithmetic, and the 950's split and deviation test as functions of the clock, so that the
// search (uart950.cpp) and the fast path (search_stretch.cpp) both call them and neither calls
// the other back.
#pragma once

#ifndef VELTRANE_MODEL_INTERNALS
#error "model/search_rules.h is private to the model library"
#endif

#include <algorithm>
#include <cstdint>

#include "model/registers.h"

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
    UartSettings settings;

    bool Found() const { return deviation != kNone; }
    void Offer(uint32_t candidateDeviation, uint16_t d, uint8_t t, uint8_t p) {
        if (candidateDeviation < deviation) {
            deviation = candidateDeviation;
            settings = {d, t, p};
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

// CUart950::CalcPrescaler, CUart950::SplitDivisor and CUart950::CheckDeviation at a clock
// (uart950_arithmetic.cpp); the model object's own ones take its effective clock.
bool SplitForTimesClock(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
                        uint8_t& prescaler);
uint16_t SplitCombinedValue(uint32_t value, uint8_t& prescaler);
// The deviation test's ratio of a produced rate to a rate (not 0), and the deviation of a
// produced rate inside the rate's window: what JudgeDeviation computes from its triple's rate.
uint32_t RatioOf(uint32_t produced, uint32_t rate);
uint32_t AcceptedDeviation(uint32_t produced, uint32_t rate);
bool JudgeDeviation(uint32_t clock, uint32_t rate, uint16_t divisor, uint8_t timesClock,
                    uint8_t prescaler, uint32_t& deviation);
