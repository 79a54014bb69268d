// SPDX-License-Identifier: GPL-3.0-or-later
// Will the link work? The receiver's tolerance for a setting's times clock and the frame, this
// end's rate error, and the verdict, decided in exact integer arithmetic.
//
// The model. A frame is a start bit, 5 to 9 data bits, an optional parity bit and stop bits;
// the receiver samples the first stop bit at its middle, so its last sample lies L - 0.5 bit
// times after the start edge, with L = 1 + data bits + (1 with parity) + 1. With times clock t
// it sees the start edge up to one sample period (1/t bit) late and samples each bit at its
// centre, so the two ends' rates may differ in all by F(t, L) = (0.5 - 1/t) / (L - 0.5). This
// end's error is e = (produced - desired) / desired with the produced rate exact
// (clock x 8 / (divisor x t x prescaler), not truncated), and the crystal's tolerance adds to
// it. With the far end unknown each end may use half, B = F / 2; with the far end's error
// given, B = F - |far end|. The verdict is ok when |e| + crystal <= B / 2, tight when it is at
// most B, fails beyond; the margin is B - (|e| + crystal).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/exhaustive_search.h"

struct FrameFormat {
    uint8_t dataBits = 8;      // 5 to 9
    char parity = 'N';         // N, E, O, M or S
    uint8_t stopHalfBits = 2;  // 2, 3 or 4: one, one and a half or two stop bits

    // L: the start bit, the data and parity bits and the first stop bit.
    uint32_t SampledBits() const { return 2u + dataBits + (parity != 'N' ? 1u : 0u); }
    std::string Name() const;  // "8N1", "8N1.5", "7E2"
};

// "8N1", "7E1", "8O2", "8N1.5" (data bits 5 to 9, parity N, E, O, M or S, stop bits 1, 1.5
// or 2); nullopt for anything else.
std::optional<FrameFormat> ParseFrameFormat(std::string_view text);

struct LinkConditions {
    FrameFormat frame;
    uint32_t crystalPpm = 0;            // this end's crystal tolerance
    std::optional<uint32_t> farEndPpm;  // the far end's rate error, in millionths
};

enum class LinkVerdict { Ok, Tight, Fails };
const char* VerdictName(LinkVerdict verdict);  // "ok", "tight", "fails"

struct LinkMargin {
    double tolerancePercent = 0;    // F(t, L)
    double errorPercent = 0;        // e, signed, rounded from the exact fraction below
    int64_t errorNumerator = 0;     // e = errorNumerator / errorDenominator, exactly:
    uint64_t errorDenominator = 1;  // (8 clock - b R) / (b R)
    double marginPercent = 0;       // B - (|e| + crystal); negative when it fails
    LinkVerdict verdict = LinkVerdict::Fails;
    bool exact = false;  // the produced rate is the desired one exactly
};

// The margin of a setting for a desired rate at clock.
LinkMargin JudgeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                     const LinkConditions& conditions);
// Whether a leaves a strictly larger margin than b for desired at clock (exact).
bool HasLargerMargin(uint32_t clock, const UartSettings& a, const UartSettings& b, uint32_t desired,
                     const LinkConditions& conditions);
// Each times clock's budget B for ranking settings by margin (FindRankedSettings).
TimesClockBudget BudgetPerTimesClock(const LinkConditions& conditions);
// F(t, L) in percent, for tables.
double TolerancePercent(uint32_t timesClock, uint32_t sampledBits);

// The standard rates: the POSIX and Linux termios rates from 50 to 4000000.
const std::vector<uint32_t>& StandardRates();
