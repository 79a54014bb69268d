// SPDX-License-Identifier: GPL-3.0-or-later
// The 950-type UART: its settings search as plain 32-bit arithmetic; the split and the
// deviation test it calls are in uart950_arithmetic.cpp. Where the fast path knows the answer
// for a rate from a stretch of neighbouring rates (inside the exact domain), the search takes
// it; everywhere else it runs as written here.
#include "model/search_rules.h"
#include "model/uart.h"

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
    if (const std::optional<SearchAnswer> known =
            FindKnownAnswer(SearchKind::Current, clock, rate, AnswerUse::WhileScanning)) {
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
    divisor = best.settings.divisor;
    timesClock = best.settings.timesClock;
    prescaler = best.settings.prescaler;
    return true;
}

bool CUart950::CalcPrescaler(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
                             uint8_t& prescaler) {
    return SplitForTimesClock(clock, rate, timesClock, divisor, prescaler);
}

bool CUart950::CheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock,
                              uint8_t prescaler, uint32_t& deviation) {
    return JudgeDeviation(GetEffectiveClock(), rate, divisor, timesClock, prescaler, deviation);
}

uint16_t CUart950::SplitDivisor(uint32_t value, uint8_t& prescaler) {
    return SplitCombinedValue(value, prescaler);
}
