// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/calculate.h"

#include "ui/number_reading.h"

CalculateOutcome Calculate(std::string_view desiredText, std::string_view crystalText,
                           std::string_view scaleText) {
    CalculateOutcome outcome;
    // An out-of-range number is refused like a zero, with its box's message.
    const int32_t desired = ReadDialogNumber(desiredText).value_or(0);
    if (desired == 0) {
        outcome.message = kDesiredBaudInvalid;
        return outcome;
    }
    // The box's bits are the crystal frequency: a negative entry is a large unsigned one.
    g_crystalHz = static_cast<uint32_t>(ReadDialogNumber(crystalText).value_or(0));
    if (g_crystalHz == 0) {
        outcome.message = kCrystalFreqInvalid;
        return outcome;
    }
    g_clockScale = ReadDialogNumber(scaleText).value_or(0);
    if (g_clockScale == 0) {
        outcome.message = kClockScaleInvalid;
        return outcome;
    }
    if (!IsClockInExactDomain(g_crystalHz, g_clockScale, g_maxBaud)) {
        outcome.message = kClockOutOfRange;
        return outcome;
    }
    ConfigureClock(g_clockScale, g_crystalHz);
    // The same 32 bits, read as an unsigned rate: -1 is a rate above every bound.
    outcome.desiredRate = static_cast<uint32_t>(desired);
    QueryBaudRate(outcome.desiredRate, outcome.result);
    return outcome;
}
