// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/frame_timing.h"

#include <algorithm>

namespace {

// Bit 0 is the start bit, the next dataBits are data and the last sampled one is the stop bit, so
// a bit left between them is the parity. With 8 data bits k = 8 is D7, and k = 9 is Stop if
// SampledBits() is 10 but P if it is 11.
std::string BitName(uint32_t k, const FrameFormat& frame) {
    if (k == 0) {
        return "S";
    }
    if (k <= frame.dataBits) {
        return "D" + std::to_string(k - 1);
    }
    return k == frame.SampledBits() - 1 ? "Stop" : "P";
}

}  // namespace

// Compares the exact numerators, not the rounded doubles, so a sample exactly on an edge passes
// and one just beyond it does not.
bool DirectionTiming::Arrives() const {
    return std::all_of(bits.begin(), bits.end(), [this](const BitTiming& bit) {
        return bit.earliestNumerator >= 0 && bit.latestNumerator <= denominator;
    });
}

DirectionTiming TimeDirection(const ProducedRate& sender, const ProducedRate& receiver,
                              uint32_t oversampling, const FrameFormat& frame) {
    DirectionTiming timing;
    timing.oversampling = oversampling;
    const uint64_t t = oversampling;
    // q = sN rD / (sD rN); the positions ((2k + 1) t + 2 t e) q / (2 t) - k share the
    // denominator 2 t sD rN (below 2^112), their numerators stay below 2^117.
    const Int128 up = Int128{sender.numerator} * Int128{receiver.denominator};
    const Int128 down = Int128{sender.denominator} * Int128{receiver.numerator};
    timing.ratio = static_cast<double>(up) / static_cast<double>(down);
    // Must be above 0 for the divisions here and the comparisons in Arrives, so the oversampling,
    // the sender's denominator and the receiver's numerator may not be 0.
    timing.denominator = Int128{2 * t} * down;
    const auto rounded = [&timing](Int128 numerator) {
        return static_cast<double>(numerator) / static_cast<double>(timing.denominator);
    };
    Int128 nearestDistance = 0;
    const uint32_t sampled = frame.SampledBits();
    for (uint32_t k = 0; k < sampled; ++k) {
        BitTiming bit;
        bit.name = BitName(k, frame);
        const Int128 shift = Int128{k} * timing.denominator;
        // At equal rates and t = 16, earliest is 16/32 = 0.5 and latest 18/32 = 0.5625 for each
        // bit, which leaves an edge distance of 0.4375.
        bit.earliestNumerator = Int128{(2 * uint64_t{k} + 1) * t} * up - shift;
        bit.latestNumerator = Int128{(2 * uint64_t{k} + 1) * t + 2} * up - shift;
        bit.earliest = rounded(bit.earliestNumerator);
        bit.latest = rounded(bit.latestNumerator);
        const Int128 distance =
            std::min(bit.earliestNumerator, timing.denominator - bit.latestNumerator);
        bit.edgeDistance = rounded(distance);
        // Bit 0 sets the first distance, as the initial 0 is no measurement; <= lets the later bit
        // win a tie.
        if (k == 0 || distance <= nearestDistance) {
            nearestDistance = distance;
            timing.nearest = k;
        }
        timing.bits.push_back(std::move(bit));
    }
    return timing;
}

std::optional<LinkTiming> TimeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                                   const LinkConditions& conditions) {
    if (desired == 0 || settings.Registers() == 0) {
        return std::nullopt;
    }
    std::optional<FarEndSetting> uart;
    if (conditions.farEndUart) {
        uart = FarEndBest(*conditions.farEndUart, desired);
        if (!uart) {
            return std::nullopt;
        }
    }
    // The far end unknown: one at exactly the desired rate, receiving as this end does.
    const FarEndRate far = KnownFarEnd(conditions, desired, uart)
                               .value_or(FarEndRate{{desired, 1}, settings.timesClock});
    const ProducedRate here = ProducedRateOf(clock, settings);
    LinkTiming timing;
    timing.farEndRate = far.rate;
    // The oversampling passed is the receiver's: the far end's in this direction, this end's times
    // clock in the other.
    timing.towardsFarEnd = TimeDirection(here, far.rate, far.oversampling, conditions.frame);
    timing.fromFarEnd = TimeDirection(far.rate, here, settings.timesClock, conditions.frame);
    return timing;
}
