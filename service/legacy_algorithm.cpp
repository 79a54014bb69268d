// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/rate_service.h"

uint8_t LegacyFindSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                           uint8_t& prescaler) {
    if (rate == 0) {
        return 0;
    }
    const uint32_t clock = GetModuleClock();
    const uint32_t quotient = CUart950::ClockQuotient(clock, rate);
    if (quotient < 4) {  // no times clock fits; refused like the current search, outputs kept
        return 0;
    }
    // A quotient of 15 takes 16 as well: this algorithm never chooses 15.
    const auto t = static_cast<uint8_t>(quotient <= 14 ? quotient : 16);
    timesClock = t;
    // The steps of CalcPrescaler for this one times clock (kept for runs of neighbouring rates):
    // the combined value, refused below 8, else divisor and prescaler, split above 255.
    const CUart950::TimesClockSettings& settings = CUart950::SettingsFor(clock, rate, t);
    if (!settings.found) {  // exactly the quotients of 15
        return 0;
    }
    divisor = settings.divisor;
    prescaler = settings.prescaler;
    // LegacyCheckDeviation on the triple just written, with its produced rate already known.
    return settings.Usable() && IsInOnePercentWindow(settings.produced, rate) ? 1 : 0;
}

bool LegacyCheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock, uint8_t prescaler) {
    if (divisor == 0 || timesClock == 0 || prescaler == 0) {
        return false;
    }
    const uint32_t produced =
        (GetModuleClock() * 8u) / (uint32_t{timesClock} * divisor * prescaler);
    return IsInOnePercentWindow(produced, rate);
}

uint16_t LegacySplitDivisor(uint32_t value, uint8_t& prescaler) {
    return CUart950::SplitDivisor(value, prescaler);
}
