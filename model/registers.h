// SPDX-License-Identifier: GPL-3.0-or-later
// The 950's registers: their limits, and the one type for a setting of all three.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLowestDivisor = 1;
inline constexpr uint32_t kHighestDivisor = 65535;
inline constexpr uint8_t kLowestTimesClock = 4;
inline constexpr uint8_t kHighestTimesClock = 16;
inline constexpr uint8_t kLowestPrescaler = 8;
inline constexpr uint8_t kHighestPrescaler = 255;

// A setting of the three registers: divisor, times clock and prescaler (in eighths).
struct UartSettings {
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;

    // divisor x times clock x prescaler: at most 65535 x 16 x 255, below 2^28.
    uint32_t Registers() const { return uint32_t{divisor} * timesClock * prescaler; }
    bool operator==(const UartSettings&) const = default;
};
