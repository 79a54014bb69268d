#include "model/uart.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxExactClock = 536870911;    // largest C with C x 8 < 2^32
constexpr uint32_t kMaxExactProduced = 42949672;  // largest p with 100 x p < 2^32
constexpr uint32_t kMaxExactDesired = 42524428;   // largest b with 101 x b < 2^32

}  // namespace

bool IsInOnePercentWindow(uint32_t produced, uint32_t desired) {
    if (produced == desired) {
        return true;
    }
    // Both products keep their low 32 bits, as the model's arithmetic does everywhere.
    if (produced > desired) {
        return 100u * produced <= 101u * desired;
    }
    return 100u * produced >= 99u * desired;
}

uint32_t ScaleClock(uint32_t crystalHz, int32_t clockScale) {
    if (clockScale >= 1) {
        return crystalHz * static_cast<uint32_t>(clockScale);  // low 32 bits of the product
    }
    if (clockScale == 0) {
        return 0;
    }
    // Negated as an unsigned value: 0 - (uint32_t)INT32_MIN is 2^31, with no signed overflow.
    return crystalHz / (0u - static_cast<uint32_t>(clockScale));
}

bool IsClockInExactDomain(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud) {
    if (clockScale == 0) {
        return false;
    }
    uint64_t clock = 0;
    if (clockScale >= 1) {
        clock = uint64_t{crystalHz} * static_cast<uint64_t>(clockScale);
    } else {
        clock = ScaleClock(crystalHz, clockScale);
    }
    if (clock > kMaxExactClock || clock / 4 > kMaxExactProduced) {
        return false;
    }
    const uint64_t highestAcceptable = std::min<uint64_t>(maxBaud, clock / 4);
    return highestAcceptable <= kMaxExactDesired;
}

CUart::~CUart() = default;

uint32_t CUart::GetEffectiveClock() const {
    uint32_t clock = ScaleClock(m_crystalHz, m_clockScale);
    if (m_clockDivB != 0) {
        clock /= m_clockDivB;
    }
    if (m_clockDivA != 0) {
        clock /= m_clockDivA;
    }
    return clock;
}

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
