// SPDX-License-Identifier: GPL-3.0-or-later
// The clock configuration of a request beyond the calculator's own path: crystal, clock scale
// and bound as one value, the presets that fill it in, and the one check of what a
// configuration may be, with the reason it may not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/uart.h"

struct ClockConfig {
    uint32_t crystalHz = 72000000;  // the window after start-up: the 18 MBaud preset
    int32_t clockScale = 1;
    uint32_t maxBaud = 18000000;

    uint32_t Clock() const { return ScaleClock(crystalHz, clockScale); }
    bool operator==(const ClockConfig&) const = default;
};

// The presets of the window's buttons, of --preset and of the page.
struct ClockPreset {
    const char* name;  // "15M", "18M"
    ClockConfig config;
};
inline constexpr ClockPreset kClockPresets[] = {{"15M", {60000000, 1, 15000000}},
                                                {"18M", {72000000, 1, 18000000}}};
// The preset of a name; nullptr for none.
const ClockPreset* FindClockPreset(std::string_view name);

// What a configuration is used for: a search up to its bound needs the exact domain
// (IsClockInExactDomain); a decoding needs no more than a clock, crystal x scale in 32 bits.
enum class ClockUse { Search, Decode };

// Nothing when config serves use; otherwise what is wrong, in the words veltrane-calc prints
// after "--crystal/--scale/--max: " (with the highest bound the clock allows where there is one).
std::optional<std::string> ClockProblem(const ClockConfig& config, ClockUse use);
// The calculator's module variables and model set to config, as one Calculate sets them, for
// the answers that are the calculator's own (the query, the coverage counts).
void ConfigureModule(const ClockConfig& config);

// The name a clock's refusal goes by.
inline constexpr char kClockValueName[] = "--crystal/--scale/--max";
