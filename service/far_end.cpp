// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/far_end.h"

#include <algorithm>

#include "model/int128.h"
#include "service/json_writer.h"
#include "service/number_text.h"
#include "service/value_reading.h"

namespace {

// Reads the description of a far-end UART, finds the registers that bring it nearest a desired
// rate, and renders them as text or JSON. FarEndBest leaves the 950 kind to FindBestSetting and
// puts the candidates of the other kinds through one Closest, then refuses a result too far from
// the rate. The meaning of each registers slot depends on the kind, so the code that fills the
// slots and the code that prints, writes or measures them must keep the same order.
struct KindName {
    FarEndKind kind;
    const char* name;
};

// Parsing, naming and the overall width all go through this table: a kind left out could not be
// parsed, would be named "?" and would not count towards the width.
constexpr KindName kKindNames[] = {{FarEndKind::Plain16, "16x"},
                                   {FarEndKind::Plain8, "8x"},
                                   {FarEndKind::Fraction16, "16x-frac"},
                                   {FarEndKind::Oversampled, "osr"},
                                   {FarEndKind::Uart950, "950"}};

// The best so far of rates clock / product, by the distance |clock / product - desired|;
// a later candidate wins only when strictly closer.
struct Closest {
    uint64_t clock;
    uint64_t desired;
    uint64_t product = 0;  // 0: none yet
    uint32_t registers[2] = {0, 0};
    uint32_t oversampling = 0;

    void Offer(uint64_t candidate, uint32_t first, uint32_t second, uint32_t overs) {
        if (candidate == 0) {
            return;
        }
        // |C - P b| / P against |C - Q b| / Q: |C - P b| Q < |C - Q b| P.
        const auto distance = [this](uint64_t p) {
            // Signed, because a candidate's product with the desired rate may exceed the clock.
            const Int128 difference = Int128(clock) - Int128(p) * Int128(desired);
            return difference < 0 ? -difference : difference;
        };
        // The difference can take about 52 bits and the product 20 more, hence 128 bits. On a tie
        // the earlier candidate stays: with clock 192 and desired rate 9, products 16 and 32 give
        // 12 and 6, both 3 away, and 16 is kept.
        if (product == 0 ||
            distance(candidate) * Int128(product) < distance(product) * Int128(candidate)) {
            product = candidate;
            registers[0] = first;
            registers[1] = second;
            oversampling = overs;
        }
    }
};

// The divisor (lowest to highest) whose clock / (factor x divisor) is nearest desired, both
// neighbours of the exact quotient tried.
void OfferDivisors(Closest& closest, uint64_t factor, uint64_t lowest, uint64_t highest,
                   uint32_t second, uint32_t overs) {
    // The desired rate must not be 0 here. With 48 MHz, factor 16 and 115200 the quotient 26.04 is
    // cut to 26, so 26 and 27 are offered and 26 wins with 115384.6.
    const uint64_t split = closest.clock / (factor * closest.desired);
    for (const uint64_t divisor : {split, split + 1}) {
        // A rate too high for the clock gives a quotient of 0, and both tries then become the
        // lowest divisor; the repeat changes nothing. Keeping lowest at 1 or more also keeps the
        // product from being 0.
        const uint64_t d = std::clamp(divisor, lowest, highest);
        closest.Offer(factor * d, static_cast<uint32_t>(d), second, overs);
    }
}

}  // namespace

std::optional<FarEndUart> ParseFarEndUart(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = text.substr(0, comma);
    // The range refuses a zero clock and lets the later cast to 32 bits keep the whole value.
    const std::optional<int64_t> clock = ParseStrictDecimal(text.substr(comma + 1), 1, UINT32_MAX);
    if (!clock) {
        return std::nullopt;
    }
    for (const KindName& kind : kKindNames) {
        if (name == kind.name) {
            return FarEndUart{kind.kind, static_cast<uint32_t>(*clock)};
        }
    }
    return std::nullopt;
}

const char* FarEndKindName(FarEndKind kind) {
    for (const KindName& known : kKindNames) {
        if (known.kind == kind) {
            return known.name;
        }
    }
    return "?";
}

std::optional<FarEndSetting> FarEndBest(const FarEndUart& farEnd, uint32_t desired) {
    // Either zero ends here, before the desired rate is used as a divisor.
    if (desired == 0 || farEnd.clock == 0) {
        return std::nullopt;
    }
    FarEndSetting setting;
    if (farEnd.kind == FarEndKind::Uart950) {
        const std::optional<UartSettings> best = FindBestSetting(farEnd.clock, desired);
        if (!best) {
            return std::nullopt;
        }
        setting.registers[0] = best->divisor;
        setting.registers[1] = best->timesClock;
        setting.registers[2] = best->prescaler;
        setting.produced = ProducedRateOf(farEnd.clock, *best);
        setting.oversampling = best->timesClock;
        return setting;
    }
    Closest closest{farEnd.clock, desired};
    switch (farEnd.kind) {
        case FarEndKind::Plain16:
            OfferDivisors(closest, 16, 1, 65535, 0, 16);
            break;
        case FarEndKind::Plain8:
            OfferDivisors(closest, 8, 1, 65535, 0, 8);
            break;
        case FarEndKind::Fraction16: {
            // clock / (16 D + F): every sixteenth from 16 to 16 x 65535 + 15.
            OfferDivisors(closest, 1, 16, 16 * 65535 + 15, 0, 16);
            // The search ran over 16 D + F as one number, which is now split: 48 MHz at 115200
            // gives 417, so D = 26 and F = 1. The product stays 417, and the produced rate is
            // therefore exact.
            const uint32_t sixteenths = closest.registers[0];
            closest.registers[0] = sixteenths / 16;
            closest.registers[1] = sixteenths % 16;
            break;
        }
        case FarEndKind::Oversampled:
            // The highest oversampling first: a lower one wins only when strictly closer.
            for (uint32_t osr = 32; osr >= 4; --osr) {
                const uint64_t split = closest.clock / (uint64_t{osr} * desired);
                for (const uint64_t sbr : {split, split + 1}) {
                    const uint64_t s = std::clamp<uint64_t>(sbr, 1, 8191);
                    // Different pairs can share a product: at 48 MHz and 1500000, OSR 32 with SBR
                    // 1 is exact, and OSR 16 with SBR 2 gives the same 32 later, so it does not
                    // replace the first.
                    closest.Offer(osr * s, osr, static_cast<uint32_t>(s), osr);
                }
            }
            break;
        // This kind has already returned above.
        case FarEndKind::Uart950:
            break;
    }
    setting.registers[0] = closest.registers[0];
    setting.registers[1] = closest.registers[1];
    setting.produced = {farEnd.clock, closest.product};
    setting.oversampling = closest.oversampling;
    // Within ten percent: 100 |C - P b| <= 10 P b.
    const uint64_t target = closest.product * desired;
    const uint64_t difference =
        farEnd.clock > target ? farEnd.clock - target : target - farEnd.clock;
    // 48 MHz with a factor of 16 reaches 3000000 at most. Asked for 3500000 it takes D = 1, the
    // target is 56000000 and the difference 8000000, over 14 percent, so there is no setting.
    // Exactly at the limit still passes.
    if (Int128{difference} * 100 > Int128{target} * kFarEndReachPercent) {
        return std::nullopt;
    }
    return setting;
}

std::string FarEndRegistersText(FarEndKind kind, const FarEndSetting& s) {
    const auto decimal = [&s](size_t i) { return WholeText(s.registers[i]); };
    switch (kind) {
        case FarEndKind::Plain16:
        case FarEndKind::Plain8:
            return "D=" + decimal(0);
        case FarEndKind::Fraction16:
            return "D=" + decimal(0) + " F=" + decimal(1);
        case FarEndKind::Oversampled:
            return "OSR=" + decimal(0) + " SBR=" + decimal(1);
        case FarEndKind::Uart950:
            break;
    }
    // The 950 registers are in hexadecimal with set digit counts, which is what makes their width
    // fixed.
    return "div=0x" + HexText(s.registers[0], 4) + " tc=0x" + HexText(s.registers[1], 2) +
           " ps=0x" + HexText(s.registers[2], 2);
}

// Unlike the text form, the 950 registers are written here as plain numbers under longer key
// names.
void WriteFarEndRegisters(CJsonWriter& json, FarEndKind kind, const FarEndSetting& s) {
    json.BeginObject();
    switch (kind) {
        case FarEndKind::Plain16:
        case FarEndKind::Plain8:
            json.Key("D").Whole(s.registers[0]);
            break;
        case FarEndKind::Fraction16:
            json.Key("D").Whole(s.registers[0]).Key("F").Whole(s.registers[1]);
            break;
        case FarEndKind::Oversampled:
            json.Key("OSR").Whole(s.registers[0]).Key("SBR").Whole(s.registers[1]);
            break;
        case FarEndKind::Uart950:
            json.Key("divisor").Whole(s.registers[0]).Key("timesClock").Whole(s.registers[1]);
            json.Key("prescaler").Whole(s.registers[2]);
            break;
    }
    json.EndObject();
}

size_t FarEndRegistersWidest(FarEndKind kind) {
    // The registers at their widest: D 65535, F 15, OSR 32, SBR 8191.
    FarEndSetting widest;
    switch (kind) {
        case FarEndKind::Plain16:
        case FarEndKind::Plain8:
        case FarEndKind::Fraction16:
            widest.registers[0] = 65535;
            // For the two plain kinds this slot has no effect, as their text shows only D.
            widest.registers[1] = 15;
            break;
        case FarEndKind::Oversampled:
            widest.registers[0] = 32;
            widest.registers[1] = 8191;
            break;
        case FarEndKind::Uart950:
            break;  // fixed width
    }
    // Measuring the real text keeps the width in step with any change to its format.
    return FarEndRegistersText(kind, widest).size();
}

size_t FarEndRegistersWidest() {
    size_t widest = 0;
    for (const KindName& kind : kKindNames) {
        widest = std::max(widest, FarEndRegistersWidest(kind.kind));
    }
    return widest;
}
