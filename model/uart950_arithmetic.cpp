// SPDX-License-Identifier: GPL-3.0-or-later
// The 950's arithmetic as plain 32-bit operations: the combined value of a times clock and its
// split into divisor and prescaler, and the deviation test with the one-percent window. The
// model object (uart950.cpp) and the searches' fast path (search_stretch.cpp) both use it.
#include "model/search_rules.h"
#include "model/uart.h"

namespace {

// Divides prime out of value as long as value stays above 255; tells whether it still is.
template <uint32_t prime>
bool DivideOut(uint32_t& value) {
    while (value > 255 && value % prime == 0) {  // a constant divisor: no division instruction
        value /= prime;
    }
    return value > 255;
}

// Divides the small primes out of value, in the order 2, 3, 5, ..., 37, as long as it stays
// above 255.
uint32_t ReduceBySmallPrimes(uint32_t value) {
    (void)(DivideOut<2>(value) && DivideOut<3>(value) && DivideOut<5>(value) &&
           DivideOut<7>(value) && DivideOut<11>(value) && DivideOut<13>(value) &&
           DivideOut<17>(value) && DivideOut<19>(value) && DivideOut<23>(value) &&
           DivideOut<29>(value) && DivideOut<31>(value) && DivideOut<37>(value));
    return value;
}

}  // namespace

bool SplitForTimesClock(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
                        uint8_t& prescaler) {
    const uint32_t denominator = rate * timesClock;  // low 32 bits
    if (denominator == 0) {
        return false;
    }
    // The fraction is dropped: one combined value per times clock (the split may move up).
    const uint32_t combined = (clock * 8u) / denominator;  // clock x 8 keeps its low 32 bits
    if (combined < 8) {
        return false;
    }
    if (combined <= 255) {
        divisor = 1;
        prescaler = static_cast<uint8_t>(combined);
        return true;
    }
    divisor = SplitCombinedValue(combined, prescaler);
    return true;
}

bool JudgeDeviation(uint32_t clock, uint32_t rate, uint16_t divisor, uint8_t timesClock,
                    uint8_t prescaler, uint32_t& deviation) {
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return false;
    }
    // At most 65535 x 255 x 255, so the register product always fits.
    const uint32_t registers = uint32_t{divisor} * timesClock * prescaler;
    const uint32_t produced = (clock * 8u) / registers;
    if (produced == rate) {
        deviation = 0;
        return true;
    }
    if (rate == 0) {  // no ratio to a rate of 0; the search never asks
        return false;
    }
    if (!IsInOnePercentWindow(produced, rate)) {
        deviation = RatioOf(produced, rate);  // what a refused triple leaves in the output
        return false;
    }
    deviation = AcceptedDeviation(produced, rate);
    return true;
}

uint32_t RatioOf(uint32_t produced, uint32_t rate) {
    // In thousandths of a percent; above 10000 the rate is cut to whole thousands first, which
    // overstates it. It only ranks.
    return rate <= 10000 ? (produced * 100000u) / rate : (produced * 100u) / (rate / 1000u);
}

uint32_t AcceptedDeviation(uint32_t produced, uint32_t rate) {
    if (produced == rate) {
        return 0;
    }
    const uint32_t ratio = RatioOf(produced, rate);
    // Modulo 2^32 on purpose: a produced rate below the desired one whose overstated ratio
    // exceeds 100000 wraps to a deviation above 429,000,000 and loses to every unwrapped one.
    return produced > rate ? (ratio - 100000u) / 10u : (100000u - ratio) / 10u;
}

uint16_t SplitCombinedValue(uint32_t value, uint8_t& prescaler) {
    // A value divisible by 8 always factorises, so this runs at most 8 times. (Its largest
    // callers' values stay far below 2^32 - 8, so value + 1 never wraps.)
    for (;; ++value) {
        const uint32_t reduced = ReduceBySmallPrimes(value);
        if (reduced <= 255) {
            prescaler = static_cast<uint8_t>(reduced);
            return static_cast<uint16_t>(value / reduced);  // low 16 bits
        }
        const uint32_t primesTaken = value / reduced;
        if (primesTaken >= 8 && primesTaken <= 255) {
            prescaler = static_cast<uint8_t>(primesTaken);
            return static_cast<uint16_t>(reduced);  // low 16 bits
        }
        if (primesTaken > 255) {
            const uint32_t smaller = ReduceBySmallPrimes(primesTaken);
            prescaler = static_cast<uint8_t>(smaller);
            return static_cast<uint16_t>(value / smaller);  // low 16 bits
        }
    }
}
