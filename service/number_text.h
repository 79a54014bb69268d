// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as text, the same in every locale: integer arithmetic and std::to_chars only. The C
// library's and the streams' formatting follow the locale a program sets (a Qt program sets
// the user's, so "%.6f" writes "2,211964" in German); nothing that shows a number uses them.
//
// One rounding rule for every number shown with decimals: from the exact value (an exact
// fraction, or a double's exact binary value), half away from zero, with the sign of the exact
// value: a value just below zero shows as -0.000, zero itself as 0.000 (+0.000 when signed).
#pragma once

#include <cstdint>
#include <string>

#include "model/int128.h"

// "115200".
std::string WholeText(uint64_t value);
// Lowercase hex, zero-padded to digits: "00fa".
std::string HexText(uint64_t value, int digits);
// numerator / denominator (denominator above 0 and below 2^123, |numerator| below 2^126,
// |numerator / denominator| below 2^63) with decimals (0 to 9) digits after the point;
// plusSign: a "+" before a value that is not negative.
std::string FractionText(Int128 numerator, Int128 denominator, int decimals, bool plusSign = false);
// A double's exact value, as above (one of 2^53 or more is whole, and written whole; one not
// finite as inf or nan).
std::string DecimalText(double value, int decimals, bool plusSign = false);
