// SPDX-License-Identifier: GPL-3.0-or-later
// The register products the exhaustive search looks up, private to the model: which values
// R = divisor x times clock x prescaler some setting has (producible), and the producible
// value nearest a bound. The reachable-rate counting asks once per window it passes, so the
// look-up is a table for the values that the counting meets most.
#pragma once

#ifndef VELTRANE_MODEL_INTERNALS
#error "model/register_products.h is private to the model library"
#endif

#include <cstdint>

#include "model/registers.h"

// Up to it the look-ups are made in a table, built once (PrepareRegisterProducts).
constexpr uint64_t kProductTableLimit = uint64_t{32} * kHighestDivisor;

// The largest producible register product at most x, or 0 when there is none.
uint64_t LargestProductAtMost(uint64_t x);
// The smallest producible register product at least x, or 0 when there is none.
uint64_t SmallestProductAtLeast(uint64_t x);
