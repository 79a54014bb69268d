// SPDX-License-Identifier: GPL-3.0-or-later
// A frame sent bit by bit to a receiver that notices the start edge on one of its sample ticks
// and samples each bit at its centre.
#pragma once

#include <cstdint>
#include <random>

// Time in the receiver's bit times. The sender's bit k spans [k / q, (k + 1) / q) after the
// start edge (q = sender's rate / receiver's); the receiver's ticks come every 1 / t with the
// first at phase in [0, 1 / t), it takes that tick as the edge and samples bit k at
// phase + k + 1/2. Every bit up to the first stop bit must be sampled inside itself.
inline bool FrameArrives(double q, uint32_t sampledBits, double phase) {
    for (uint32_t k = 0; k < sampledBits; ++k) {
        const double sample = phase + k + 0.5;
        if (sample < k / q || sample >= (k + 1) / q) {
            return false;
        }
    }
    return true;
}

// Whether every one of many random phases gets the frame through.
inline bool AlwaysArrives(double q, uint32_t t, uint32_t sampledBits, std::mt19937& random) {
    std::uniform_real_distribution<double> phases(0, 1.0 / t);
    for (int i = 0; i < 4000; ++i) {
        if (!FrameArrives(q, sampledBits, phases(random))) {
            return false;
        }
    }
    return true;
}
