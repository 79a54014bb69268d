// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/legacy_algorithm.h"

#include "service/rate_service.h"

uint8_t LegacyFindSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                           uint8_t& prescaler) {
    return LegacyFindSettingsAt(GetModuleClock(), rate, divisor, timesClock, prescaler);
}

uint8_t LegacyFindSettingsAt(uint32_t clock, uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                             uint8_t& prescaler) {
    if (rate == 0) {
        return 0;
    }
    // The fast path: rates asked in turn take the answer of the stretch that holds them.
    if (const std::optional<SearchAnswer> known =
            FindKnownAnswer(SearchKind::Legacy, clock, rate, AnswerUse::WhileScanning)) {
        return known->Deliver(divisor, timesClock, prescaler) ? 1 : 0;
    }
    const uint32_t quotient = clock / rate;
    if (quotient < 4) {  // no times clock fits; refused like the current search, outputs kept
        return 0;
    }
    // A quotient of 15 takes 16 as well: this algorithm never chooses 15.
    const auto t = static_cast<uint8_t>(quotient <= 14 ? quotient : 16);
    timesClock = t;
    // The steps of CalcPrescaler for this one times clock, straight into the outputs.
    const uint32_t denominator = rate * t;  // low 32 bits; 0 only far outside the exact domain
    if (denominator == 0) {
        return 0;
    }
    const uint32_t combined = (clock * 8u) / denominator;  // clock x 8 keeps its low 32 bits
    if (combined < 8) {                                    // exactly the quotients of 15
        return 0;
    }
    if (combined <= 255) {
        divisor = 1;
        prescaler = static_cast<uint8_t>(combined);
    } else {
        divisor = LegacySplitDivisor(combined, prescaler);
    }
    return LegacyCheckDeviationAt(clock, rate, divisor, t, prescaler) ? 1 : 0;
}

bool LegacyCheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock, uint8_t prescaler) {
    return LegacyCheckDeviationAt(GetModuleClock(), rate, divisor, timesClock, prescaler);
}

bool LegacyCheckDeviationAt(uint32_t clock, uint32_t rate, uint16_t divisor, uint8_t timesClock,
                            uint8_t prescaler) {
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return false;
    }
    const uint32_t produced = (clock * 8u) / (uint32_t{timesClock} * divisor * prescaler);
    return IsInOnePercentWindow(produced, rate);
}

uint16_t LegacySplitDivisor(uint32_t value, uint8_t& prescaler) {
    return CUart950::SplitDivisor(value, prescaler);  // the same split, with no model object
}
