// SPDX-License-Identifier: GPL-3.0-or-later
// The far end of the link named by its own rate generator instead of a percentage: a plain
// 16- or 8-fold divisor, a 16-fold divisor with a fraction in sixteenths, an oversampling
// counter with its rate counter, or another 950-type UART. Each takes its own best setting for
// the desired rate, the closest exact rate it can produce (ties: the higher oversampling), and
// receives at its own oversampling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/exhaustive_search.h"

class CJsonWriter;

enum class FarEndKind {
    Plain16,      // "16x": clock / (16 D), D 1 to 65535, receives at 16
    Plain8,       // "8x": clock / (8 D), D 1 to 65535, receives at 8
    Fraction16,   // "16x-frac": clock / (16 (D + F / 16)), D 1 to 65535, F 0 to 15, at 16
    Oversampled,  // "osr": clock / (OSR x SBR), OSR 4 to 32, SBR 1 to 8191, at OSR
    Uart950,      // "950": another 950-type UART at its own clock, at its times clock
};

struct FarEndUart {
    FarEndKind kind = FarEndKind::Plain16;
    uint32_t clock = 0;  // Hz, 1 or more
};

// The far end's setting for one desired rate.
struct FarEndSetting {
    // The registers: 16x and 8x D; 16x-frac D and F; osr OSR and SBR; 950 divisor, times
    // clock and prescaler.
    uint32_t registers[3] = {0, 0, 0};
    ProducedRate produced;      // exactly
    uint32_t oversampling = 0;  // the far end receives at this
};

// The deviation beyond which a far end counts as not producing the rate: ten percent, as far
// as --far-end reaches.
inline constexpr uint32_t kFarEndReachPercent = 10;

// "16x,16000000": a kind and a clock in Hz (strict decimal); nullopt for anything else.
std::optional<FarEndUart> ParseFarEndUart(std::string_view text);
inline constexpr char kFarEndUartValues[] =
    "KIND,CLOCK with KIND 16x, 8x, 16x-frac, osr or 950 and CLOCK a whole number of Hz from 1 "
    "to 4294967295";

const char* FarEndKindName(FarEndKind kind);  // "16x", "8x", "16x-frac", "osr", "950"

// The far end's best setting for desired: nullopt when no setting comes within
// kFarEndReachPercent of it (a 950 far end: within its one-percent window).
std::optional<FarEndSetting> FarEndBest(const FarEndUart& farEnd, uint32_t desired);

// The registers for people, "D=9", "D=8 F=11", "OSR=16 SBR=9", "div=0x0024 tc=0x10 ps=0x09",
// and for machines, a JSON object {"D":9}.
std::string FarEndRegistersText(FarEndKind kind, const FarEndSetting& setting);
void WriteFarEndRegisters(CJsonWriter& json, FarEndKind kind, const FarEndSetting& setting);
// The widest FarEndRegistersText of a kind, or of any kind.
size_t FarEndRegistersWidest(FarEndKind kind);
size_t FarEndRegistersWidest();
