// SPDX-License-Identifier: GPL-3.0-or-later
// The legacy settings algorithm that the start-up survey compares with the current search.
#pragma once

#include <cstdint>

// The older algorithm: one times clock derived from clock / rate, no ranking. Works on the
// module clock, never on the model object.
uint8_t LegacyFindSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                           uint8_t& prescaler);
bool LegacyCheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock, uint8_t prescaler);
uint16_t LegacySplitDivisor(uint32_t value, uint8_t& prescaler);
// The same at a clock given instead of the module clock: they read no module variable.
uint8_t LegacyFindSettingsAt(uint32_t clock, uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                             uint8_t& prescaler);
bool LegacyCheckDeviationAt(uint32_t clock, uint32_t rate, uint16_t divisor, uint8_t timesClock,
                            uint8_t prescaler);
