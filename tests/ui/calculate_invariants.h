// SPDX-License-Identifier: GPL-3.0-or-later
// What every Calculate below the window must satisfy, whatever the texts: one of the messages,
// or a result whose settings are in range and produce a rate inside the desired rate's window,
// whose neighbour rates are accepted when asked again, and which is the same when asked twice.
#pragma once

#include <cstring>
#include <string>

#include "ui/calculate.h"
#include "ui/number_reading.h"

// Empty when the invariants hold for the three texts at the current bound; else what failed.
inline std::string CheckCalculateInvariants(const std::string& desired, const std::string& crystal,
                                            const std::string& scale) {
    const CalculateOutcome outcome = Calculate(desired, crystal, scale);
    if (outcome.message != nullptr) {
        for (const char* known :
             {kDesiredBaudInvalid, kCrystalFreqInvalid, kClockScaleInvalid, kClockOutOfRange}) {
            if (std::strcmp(outcome.message, known) == 0) {
                return {};
            }
        }
        return "unknown message";
    }
    const RateQueryResult& result = outcome.result;
    const auto rate = static_cast<uint32_t>(ReadDialogNumber(desired).value_or(0));
    const auto accepted = [](uint32_t candidate) {
        uint16_t divisor = 0;
        uint8_t timesClock = 0;
        uint8_t prescaler = 0;
        return TryBaudRate(candidate, divisor, timesClock, prescaler, 1) == 1;
    };
    if (result.accepted != 0) {
        if (result.divisor < 1 || result.timesClock < 4 || result.timesClock > 16 ||
            result.prescaler < 8) {
            return "settings out of range";
        }
        const uint32_t registers = uint32_t{result.divisor} * result.timesClock * result.prescaler;
        const uint64_t produced = uint64_t{GetModuleClock()} * 8 / registers;
        if (produced != result.exactRate) {
            return "exact rate is not the produced rate";
        }
        if (99 * uint64_t{rate} > 100 * produced || 100 * produced > 101 * uint64_t{rate}) {
            return "produced rate outside the window";
        }
        if (result.nextHigherRate != 0 || result.nextLowerRate != 0) {
            return "neighbours for an accepted rate";
        }
    } else if (result.exactRate != 0) {
        return "exact rate for a refused rate";
    }
    if (result.nextHigherRate != 0 &&
        (result.nextHigherRate <= rate || result.nextHigherRate > g_maxBaud ||
         !accepted(result.nextHigherRate))) {
        return "next higher rate not an accepted rate above the desired one";
    }
    if (result.nextLowerRate != 0 &&
        (result.nextLowerRate >= rate || result.nextLowerRate > g_maxBaud ||
         !accepted(result.nextLowerRate))) {
        return "next lower rate not an accepted rate below the desired one";
    }
    const CalculateOutcome again = Calculate(desired, crystal, scale);
    if (again.message != nullptr || !(again.result == result)) {
        return "a second Calculate answers differently";
    }
    return {};
}
