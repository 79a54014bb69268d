// SPDX-License-Identifier: GPL-3.0-or-later
// The 950-type UART: its settings search, the deviation test and the divisor split, as plain
// 32-bit arithmetic. Where the answer for a rate is known from a stretch of neighbouring rates
// (model/search_stretch.h, inside the exact domain), the search looks it up; everywhere else it
// runs as written here.
#include "model/registers.h"
#include "model/search_stretch.h"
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

CUart950::~CUart950() = default;

bool CUart950::SetBaudRate(uint32_t rate) {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    if (!FindBestSettings(rate, divisor, timesClock, prescaler)) {
        return false;
    }
    ApplyDivisor(divisor);
    ApplyTimesClock(timesClock);
    ApplyPrescaler(prescaler);
    m_baudRate = rate;
    return true;
}

bool CUart950::IsBaudRateSupported(uint32_t rate) {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    return FindBestSettings(rate, divisor, timesClock, prescaler);
}

uint32_t CUart950::DivisorToBaudRate(uint16_t /*divisor*/) {
    return 0;
}

bool CUart950::PulseFlagBit7() {
    m_modeFlags = static_cast<uint8_t>(m_modeFlags | 0x80u);
    m_modeFlags = static_cast<uint8_t>(m_modeFlags & ~0x80u);
    return false;
}

void CUart950::SelectFlagBit4() {
    m_modeFlags = static_cast<uint8_t>((m_modeFlags & ~0x08u) | 0x10u);
}

void CUart950::ClearFlagBits3And4() {
    m_modeFlags = static_cast<uint8_t>(m_modeFlags & 0xE7u);
}

bool CUart950::FindBestSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                                uint8_t& prescaler) {
    if (rate == 0) {
        return false;
    }
    const uint32_t clock = GetEffectiveClock();
    // The fast path: the answer of a stretch of neighbouring rates that holds this one.
    if (const RateStretch* known = ScannedCurrentStretch(clock, rate)) {
        return known->Deliver(divisor, timesClock, prescaler);
    }
    if (clock < 4u * rate) {  // 4 x rate wraps for rates of 2^30 and above; the next test
        return false;         // refuses those, since their quotient is below 4
    }
    const uint32_t highest = HighestTimesClock(clock, rate);
    if (highest < kLowestTimesClock) {
        return false;
    }
    BestTriple best;
    for (uint32_t t = highest; t >= kLowestTimesClock; --t) {
        uint16_t candidateDivisor = 0;
        uint8_t candidatePrescaler = 0;
        const auto times = static_cast<uint8_t>(t);
        if (!CalcPrescaler(clock, rate, times, candidateDivisor, candidatePrescaler)) {
            continue;
        }
        uint32_t deviation = 0;
        if (!CheckDeviation(rate, candidateDivisor, times, candidatePrescaler, deviation)) {
            continue;
        }
        best.Offer(deviation, candidateDivisor, times, candidatePrescaler);
    }
    if (!best.Found()) {
        return false;  // the outputs keep what they held
    }
    divisor = best.divisor;
    timesClock = best.timesClock;
    prescaler = best.prescaler;
    return true;
}

bool CUart950::CalcPrescaler(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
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
    divisor = SplitDivisor(combined, prescaler);
    return true;
}

bool CUart950::CheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock,
                              uint8_t prescaler, uint32_t& deviation) {
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return false;
    }
    // At most 65535 x 255 x 255, so the register product always fits.
    const uint32_t registers = uint32_t{divisor} * timesClock * prescaler;
    const uint32_t produced = (GetEffectiveClock() * 8u) / registers;
    if (produced == rate) {
        deviation = 0;
        return true;
    }
    if (rate == 0) {  // no ratio to a rate of 0; the search never asks
        return false;
    }
    // The ratio in thousandths of a percent; above 10000 the rate is cut to whole thousands
    // first, which overstates it. It only ranks.
    const uint32_t ratio =
        rate <= 10000 ? (produced * 100000u) / rate : (produced * 100u) / (rate / 1000u);
    deviation = ratio;  // what a refused triple leaves in the output
    if (!IsInOnePercentWindow(produced, rate)) {
        return false;
    }
    // Modulo 2^32 on purpose: a produced rate below the desired one whose overstated ratio
    // exceeds 100000 wraps to a deviation above 429,000,000 and loses to every unwrapped one.
    deviation = produced > rate ? (ratio - 100000u) / 10u : (100000u - ratio) / 10u;
    return true;
}

uint16_t CUart950::SplitDivisor(uint32_t value, uint8_t& prescaler) {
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
