// SPDX-License-Identifier: GPL-3.0-or-later
// Where each receiver of a link samples each bit of a frame, inside the sender's bit cells:
// the numbers behind the link's verdict (link_margin.h), exactly.
//
// The sender's bit k is its cell [k, k + 1), in the sender's bit times. The receiver sees the
// start edge e = 0 to 1/t of its own bits late (t its oversampling) and samples bit k at
// k + 1/2 + e of its bits, which is (k + 1/2 + e) q of the sender's, q = the sender's rate over
// the receiver's: the sample lies at (k + 1/2 + e) q - k inside its cell, from the earliest
// detection (e = 0) to the latest (e = 1/t). The positions drift by q - 1 a bit, so the last
// sampled bit, the first stop bit, drifts farthest; the bit nearest an edge is the last one,
// or the first while a slow sender's drift is still smaller than the span's lean towards the
// cell's end (the span is 1/t wide from the middle on). The last bit's latest
// sample reaches the cell's end at q = H(t, L) and its earliest the cell's start at
// q = (L - 1) / (L - 1/2): a position of exactly 0 or 1 is the limit itself, which the
// verdicts still pass (tight, nothing left); beyond it the sample leaves its cell and the
// direction fails. The verdicts take 1 / H for the slow edge, which lies nearer 1, so a
// direction they fail with a slow sender may still show every sample inside its cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/exhaustive_search.h"
#include "model/int128.h"
#include "service/link_margin.h"

// One sampled bit: its sample's span inside the sender's cell, 0 the cell's start and 1 its
// end, exactly (numerators over the direction's denominator) and rounded.
struct BitTiming {
    std::string name;  // "S", "D0" to "D8", "P", "Stop"
    Int128 earliestNumerator = 0;
    Int128 latestNumerator = 0;
    double earliest = 0;
    double latest = 0;
    // How far the span stays from the nearer cell edge, in bits: min(earliest, 1 - latest),
    // negative when a sample leaves its cell.
    double edgeDistance = 0;
};

// One direction of the link: the sender's frame as the receiver at the other end samples it.
struct DirectionTiming {
    double ratio = 1;           // q, the sender's rate over the receiver's
    uint32_t oversampling = 0;  // the receiver's
    Int128 denominator = 1;     // of every position: 2 t x the sender's denominator x the
                                // receiver's numerator
    std::vector<BitTiming> bits;
    size_t nearest = 0;  // the bit that comes nearest an edge (of equals the later)

    // Whether every sample lies inside its cell or on its edge.
    bool Arrives() const;
};

// The sender's frames at the receiver's rate and oversampling; the rates below 2^53 in both
// parts, the oversampling 1 to 32.
DirectionTiming TimeDirection(const ProducedRate& sender, const ProducedRate& receiver,
                              uint32_t oversampling, const FrameFormat& frame);

// Both directions of a setting at clock for a desired rate.
struct LinkTiming {
    ProducedRate farEndRate;        // the far end the frames are timed against
    DirectionTiming towardsFarEnd;  // this end's frames, sampled at the far end
    DirectionTiming fromFarEnd;     // the far end's, sampled here
};

// Against the far end of conditions (a percentage's receiving at its farEndSampling), or with
// the far end unknown one at exactly the desired rate receiving at this end's times clock. Nothing
// for a desired rate of 0 or a far-end UART that does not produce the rate.
std::optional<LinkTiming> TimeLink(uint32_t clock, const UartSettings& settings, uint32_t desired,
                                   const LinkConditions& conditions);
