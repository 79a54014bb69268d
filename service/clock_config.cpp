// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/clock_config.h"

#include "service/rate_service.h"

// Applies a clock configuration to the module variables and the model, looks up presets by name,
// and words the refusal of a configuration that does not serve its use. ConfigureModule stores the
// values before it calls ConfigureClock with them, so both work from the same crystal and scale.
void ConfigureModule(const ClockConfig& config) {
    g_crystalHz = config.crystalHz;
    g_clockScale = config.clockScale;
    g_maxBaud = config.maxBaud;
    ConfigureClock(g_clockScale, g_crystalHz);
}

// The whole name must match, case included: "15m" finds nothing.
const ClockPreset* FindClockPreset(std::string_view name) {
    for (const ClockPreset& preset : kClockPresets) {
        if (name == preset.name) {
            return &preset;
        }
    }
    return nullptr;
}

std::optional<std::string> ClockProblem(const ClockConfig& config, ClockUse use) {
    const bool fits = ScaledClockFits(config.crystalHz, config.clockScale);
    if (use == ClockUse::Decode
            ? fits
            : IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
        return std::nullopt;
    }
    std::string message =
        "the resulting clock frequency is out of range (crystal x scale must fit 32 bits and "
        "stay below 536870912 Hz, and no rate searched, up to the bound or a quarter of the "
        "clock, may produce a 32-bit product that wraps";
    if (fits) {
        // Asked only when the product fits, as the bound is worked out from that clock; 0 leaves
        // the hint out.
        const uint32_t highest = HighestExactRate(config.Clock());
        if (highest != 0) {
            message += "; at this clock the bound must stay at or below " + std::to_string(highest);
        }
    }
    return message + ")";
}
