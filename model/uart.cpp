#include "model/uart.h"

#include <algorithm>

bool IsClockInExactDomain(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud) {
    if (clockScale == 0) {
        return false;
    }
    if (clockScale >= 1 && uint64_t{crystalHz} * static_cast<uint64_t>(clockScale) > UINT32_MAX) {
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
