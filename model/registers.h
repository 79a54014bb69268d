// SPDX-License-Identifier: GPL-3.0-or-later
// The 950's register limits: divisor, times clock and prescaler.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLowestDivisor = 1;
inline constexpr uint32_t kHighestDivisor = 65535;
inline constexpr uint8_t kLowestTimesClock = 4;
inline constexpr uint8_t kHighestTimesClock = 16;
inline constexpr uint8_t kLowestPrescaler = 8;
inline constexpr uint8_t kHighestPrescaler = 255;
