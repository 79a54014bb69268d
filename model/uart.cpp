// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uart.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxExactClock = 536870911;        // largest C with C x 8 < 2^32
constexpr uint32_t kMaxExactProduced = 42949672;      // largest p with 100 x p < 2^32
constexpr uint32_t kMaxExactDesired = 42524428;       // largest b with 101 x b < 2^32
constexpr uint32_t kMaxExactUncutDesired = 38177487;  // largest b with every p < 9/8 b exact
constexpr uint32_t kLowestCutValue = 524281;          // a combined value below it keeps its divisor

// The lowest rate at which a triple with a cut divisor produces a rate whose 100-fold value
// wraps, or 0 when none does. Only rates with 2C / b >= kLowestCutValue can cut a divisor.
//
// Few triples can, and only those are split. A produced rate 8C / (d t p) above
// kMaxExactProduced needs d t p <= R = 8C / (kMaxExactProduced + 1), at most 99. The split of a
// combined value V ends at a value v from V to V + 7 (a multiple of 8 always splits) that its
// prescaler p divides, and keeps the low 16 bits of v / p as the divisor d, so d p = v mod
// 65536 p, which leaves v's remainder mod 65536. A d p of at most R / t (far below 65536) is
// then v mod 65536 itself: some v from V to V + 7 must have v mod 65536 <= R / t, that is
// (V + 7) mod 65536 <= R / t + 7.
uint32_t FirstWrappingCutRate(uint32_t clock) {
    const uint32_t eightFold = clock * 8u;  // fits: clock <= kMaxExactClock
    // rate x t at most this gives a combined value of kLowestCutValue or more.
    const uint32_t lastCutProduct = eightFold / kLowestCutValue;
    const uint32_t mostRegisters = eightFold / (kMaxExactProduced + 1);
    for (uint32_t rate = 1; rate <= lastCutProduct / 4; ++rate) {
        // A higher times clock gives a lower value, whose split keeps the divisor whole.
        for (uint32_t t = std::min(16u, lastCutProduct / rate); t >= 4; --t) {
            const uint32_t value = eightFold / (rate * t);
            if (((value + 7) & 0xFFFFu) > mostRegisters / t + 7) {
                continue;  // d t p > R: the produced rate stays exact
            }
            uint16_t divisor = 0;
            uint8_t prescaler = 0;
            if (!CUart950::CalcPrescaler(clock, rate, static_cast<uint8_t>(t), divisor,
                                         prescaler) ||
                divisor == 0) {
                continue;
            }
            const uint32_t produced = eightFold / (uint32_t{divisor} * t * prescaler);
            if (produced > kMaxExactProduced) {
                return rate;
            }
        }
    }
    return 0;
}

uint32_t ComputeHighestExactRate(uint32_t clock) {
    if (clock > kMaxExactClock) {
        return 0;
    }
    uint32_t highest = std::min(clock / 4, kMaxExactDesired);
    if (clock / 4 <= kMaxExactProduced) {
        return highest;  // no produced rate exceeds C / 4
    }
    highest = std::min(highest, kMaxExactUncutDesired);
    const uint32_t wrapping = FirstWrappingCutRate(clock);
    return wrapping == 0 ? highest : std::min(highest, wrapping - 1);
}

}  // namespace

uint32_t HighestExactRate(uint32_t clock) {
    struct Known {
        uint32_t clock = 0;
        uint32_t highest = 0;  // HighestExactRate(0) is 0
    };
    thread_local Known known;
    if (known.clock != clock) {
        known = {clock, ComputeHighestExactRate(clock)};
    }
    return known.highest;
}

bool IsEffectiveClockExact(uint32_t clock, uint32_t highestRate) {
    return clock <= kMaxExactClock && std::min(highestRate, clock / 4) <= HighestExactRate(clock);
}

bool IsClockInExactDomain(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud) {
    if (clockScale == 0) {
        return false;
    }
    if (!ScaledClockFits(crystalHz, clockScale)) {
        return false;
    }
    return IsEffectiveClockExact(ScaleClock(crystalHz, clockScale), maxBaud);
}

CUart::~CUart() = default;

bool CUart::SetBaudRate(uint32_t rate) {
    uint16_t divisor = 0;
    const bool accepted = CalcDivisor(rate, divisor);
    if (accepted) {
        ApplyDivisor(divisor);
        m_baudRate = rate;
    }
    return accepted;
}

bool CUart::IsBaudRateSupported(uint32_t rate) {
    uint16_t scratch = 0;
    return CalcDivisor(rate, scratch);
}

bool CUart::CalcDivisor(uint32_t rate, uint16_t& divisor) {
    const uint32_t sixteenFold = 16u * rate;  // wraps for rates of 2^28 and above
    if (rate == 0 || sixteenFold == 0) {
        return false;
    }
    divisor = static_cast<uint16_t>(GetEffectiveClock() / sixteenFold);  // low 16 bits
    const bool acceptable = IsDivisorAcceptable(rate, divisor);
    // 32768 and 56000 are taken as close enough whatever the window says, but a divisor of 0
    // programs nothing and is never a success.
    const bool special = (rate == 32768 || rate == 56000) && divisor != 0;
    return acceptable || special;
}

uint32_t CUart::DivisorToBaudRate(uint16_t divisor) {
    if (divisor == 0) {
        return 0;
    }
    return GetEffectiveClock() / (16u * divisor);
}

bool CUart::IsDivisorAcceptable(uint32_t rate, uint16_t divisor) {
    if (divisor == 0) {
        return false;
    }
    return IsInOnePercentWindow(GetEffectiveClock() / (16u * divisor), rate);
}

CUartType5::~CUartType5() = default;
