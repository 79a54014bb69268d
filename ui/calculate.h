// SPDX-License-Identifier: GPL-3.0-or-later
// One Calculate below the window: reads the desired rate, the crystal frequency and the clock
// scale from the three boxes' texts, stores the clock in the module variables, refuses a zero (or
// an out-of-range number) in the order desired rate, crystal, scale and then a clock outside the
// exact domain, configures the model and queries the rate. No Qt.
#pragma once

#include "resources/text_marker.h"

#include <string_view>

#include "service/rate_service.h"

inline constexpr char kDesiredBaudInvalid[] =
    QT_TRANSLATE_NOOP("Veltrane", "The value for the desired baudrate is invalid");
inline constexpr char kCrystalFreqInvalid[] =
    QT_TRANSLATE_NOOP("Veltrane", "The value for the crystal frequency is invalid");
inline constexpr char kClockScaleInvalid[] =
    QT_TRANSLATE_NOOP("Veltrane", "The value for the baudrate divisor is invalid");
inline constexpr char kClockOutOfRange[] =
    QT_TRANSLATE_NOOP("Veltrane", "The resulting clock frequency is out of range");

struct CalculateOutcome {
    const char* message = nullptr;  // the text of the message box when refused; null otherwise
    uint32_t desiredRate = 0;       // the rate asked about, when not refused
    RateQueryResult result;         // the query's result when not refused
};

CalculateOutcome Calculate(std::string_view desiredText, std::string_view crystalText,
                           std::string_view scaleText);
