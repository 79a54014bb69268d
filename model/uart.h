// SPDX-License-Identifier: GPL-3.0-or-later
// UART baud-rate model: a plain 16-fold UART (CUart), its type-5 variant (CUartType5) and the
// 950-type UART (CUart950) with its divisor / times clock / prescaler search.
//
// Arithmetic. Everything is unsigned 32-bit on purpose: a product keeps its low 32 bits, a
// division truncates, and the one signed value, the clock scale, only chooses between
// multiplying and dividing the crystal frequency. The results the calculator shows depend on
// these wrap-arounds where they happen (the deviation of CheckDeviation is the intended one).
//
// Exact domain. The 32-bit results equal the true integer results only while no product that
// decides a result wraps. Let C be the effective clock and B the highest rate that gets a full
// search: min(bound, C / 4), since the query, the neighbour searches and the window check never
// search a rate above the bound, and every rate above C / 4 is refused before a product is
// formed. For a rate b <= B the products are:
//   - C x 8: must fit, so C <= 536,870,911 Hz; with it b x t <= C fits, since t <= C / b;
//   - 101 x b and 99 x b of the window: fit while B <= 42,524,428;
//   - 100 x p of the window, for the rate p of every triple judged. The combined value
//     V = 8C / (b t) is at least 8, and while the split keeps the divisor within 16 bits,
//     divisor x prescaler is V or a little more, so p <= 8C / (t V) < b (V + 1) / V <= 9/8 b.
//     Only a value of 524,281 or more can have its divisor cut to 16 bits, which needs
//     b <= 2C / 524,281 (about 2048 rates at most), and a cut divisor can give any p up to
//     C / 4. So 100 x p fits when C / 4 <= 42,949,672 (C <= 171,798,691 Hz), and otherwise when
//     B <= 38,177,487 (9/8 of it stays below 42,949,673) and no cut triple of a rate up to B
//     produces more than 42,949,672, which is checked rate by rate;
//   - the ratio of an accepted triple: p x 100000 for b <= 10000 and p x 100 above, with
//     p <= 1.01 b both fit. A refused triple's ratio is left in CheckDeviation's output and
//     may wrap; nothing reads it. The deviation's own subtraction wraps on purpose.
// HighestExactRate() gives the largest B this allows for a clock; IsClockInExactDomain() adds
// the configuration's own conditions (crystal x scale fits 32 bits, the scale is not 0), and
// the front ends refuse the rest. Outside the domain the wrapped arithmetic still runs, defined
// and without undefined behaviour, but its answers are no longer the true ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/registers.h"

// Whether crystal, clock scale and search bound keep every result of the model and the rate
// service free of 32-bit wrap-around (see above).
bool IsClockInExactDomain(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud);
// The highest rate B up to which every search at this effective clock is exact (see above);
// 0 when C x 8 wraps. Computed once per clock and thread; a new clock above 171,798,691 Hz
// costs up to about 13,000 combined values, of which about one in 2,000 is split.
uint32_t HighestExactRate(uint32_t clock);
// Whether an effective clock is exact for the rates up to highestRate.
bool IsEffectiveClockExact(uint32_t clock, uint32_t highestRate);

// The one-percent window: produced rate p is accepted for desired rate b when p == b, or
// p > b and 100 p <= 101 b, or p < b and 100 p >= 99 b. Products wrap at 32 bits.
inline bool IsInOnePercentWindow(uint32_t produced, uint32_t desired) {
    if (produced == desired) {
        return true;
    }
    // Both products keep their low 32 bits, as the model's arithmetic does everywhere.
    if (produced > desired) {
        return 100u * produced <= 101u * desired;
    }
    return 100u * produced >= 99u * desired;
}

// The effective clock rule shared by the model and the rate service: crystal x scale for a scale
// of 1 or more (low 32 bits), crystal / -scale otherwise. -INT32_MIN is taken as the unsigned
// value 2^31, never negated as a signed int. A scale of 0 has no clock and yields 0, which every
// search refuses.
inline uint32_t ScaleClock(uint32_t crystalHz, int32_t clockScale) {
    if (clockScale >= 1) {
        return crystalHz * static_cast<uint32_t>(clockScale);  // low 32 bits of the product
    }
    if (clockScale == 0) {
        return 0;
    }
    // Negated as an unsigned value: 0 - (uint32_t)INT32_MIN is 2^31, with no signed overflow.
    return crystalHz / (0u - static_cast<uint32_t>(clockScale));
}

// Whether crystal x scale fits 32 bits, so that the clock is what it says; a dividing scale
// always fits.
inline bool ScaledClockFits(uint32_t crystalHz, int32_t clockScale) {
    return clockScale < 1 || uint64_t{crystalHz} * static_cast<uint32_t>(clockScale) <= UINT32_MAX;
}

class CUart {
public:
    CUart() = default;
    virtual ~CUart();

    virtual bool SetBaudRate(uint32_t rate);
    virtual bool IsBaudRateSupported(uint32_t rate);
    virtual bool CalcDivisor(uint32_t rate, uint16_t& divisor);
    virtual uint32_t DivisorToBaudRate(uint16_t divisor);
    virtual bool IsDivisorAcceptable(uint32_t rate, uint16_t divisor);
    virtual void Hook1() {}
    virtual void Hook2() {}
    virtual void Hook3() {}
    virtual void Hook4() {}
    virtual void Hook5() {}
    virtual void Hook6() {}
    virtual void Hook7() {}
    virtual void Hook8() {}
    virtual bool PulseFlagBit7() { return false; }
    virtual void SelectFlagBit4() {}
    virtual void ClearFlagBits3And4() {}
    virtual bool QueryVariantFlag() { return true; }
    virtual void Hook9() {}

    uint32_t GetEffectiveClock() const {
        uint32_t clock = ScaleClock(m_crystalHz, m_clockScale);
        if (m_clockDivB != 0) {
            clock /= m_clockDivB;
        }
        if (m_clockDivA > 1) {  // dividing by 1 changes nothing
            clock /= m_clockDivA;
        }
        return clock;
    }
    // Would hand the divisor to the hardware; this system programs none.
    void ApplyDivisor(uint16_t /*divisor*/) {}

    uint32_t m_crystalHz = 0;
    uint32_t m_baudRate = 0;
    int32_t m_clockScale = 0;
    uint32_t m_clockDivA = 1;
    uint32_t m_clockDivB = 0;
    uint8_t m_modeFlags = 0;
    uint8_t m_uartType = 0;
};

class CUartType5 : public CUart {
public:
    CUartType5() { m_uartType = 5; }
    ~CUartType5() override;
};

// The most derived model. Final: the neighbour searches and the survey skip stretches of rates
// that the search refuses or answers alike (model/search_stretch.h), which holds only for this
// very search and deviation test; and the search's calls of CheckDeviation resolve at compile
// time.
class CUart950 final : public CUartType5 {
public:
    CUart950() { m_uartType = 9; }
    ~CUart950() override;

    bool SetBaudRate(uint32_t rate) override;
    bool IsBaudRateSupported(uint32_t rate) override;
    uint32_t DivisorToBaudRate(uint16_t divisor) override;
    bool PulseFlagBit7() override;
    void SelectFlagBit4() override;
    void ClearFlagBits3And4() override;
    bool QueryVariantFlag() override { return false; }

    // The settings with the smallest deviation inside the one-percent window. On false the
    // outputs keep what they held.
    virtual bool FindBestSettings(uint32_t rate, uint16_t& divisor, uint8_t& timesClock,
                                  uint8_t& prescaler);
    // Acceptance of one triple; the deviation (hundredths of a percent, unsigned) ranks triples.
    virtual bool CheckDeviation(uint32_t rate, uint16_t divisor, uint8_t timesClock,
                                uint8_t prescaler, uint32_t& deviation);

    // Divisor and prescaler for one times clock from the combined value (clock x 8) / (rate x t).
    static bool CalcPrescaler(uint32_t clock, uint32_t rate, uint8_t timesClock, uint16_t& divisor,
                              uint8_t& prescaler);

    // Factors a combined value above 255 into divisor x prescaler (prescaler 8 to 255) by the
    // small primes, moving on to value + 1 while no factorisation works. Depends on the value
    // alone; the divisor is delivered as its low 16 bits.
    static uint16_t SplitDivisor(uint32_t value, uint8_t& prescaler);

    // Would hand the settings to the hardware; this system programs none.
    void ApplyTimesClock(uint8_t /*timesClock*/) {}
    void ApplyPrescaler(uint8_t /*prescaler*/) {}
};

// The searches' fast path, one entry for both settings searches. The model can tell, for a
// rate at any clock, the stretch of neighbouring rates over which a search answers alike (how it
// bounds one and what it guarantees are private to the model): the searches take their answer from
// it when rates are asked in turn, the neighbour searches pass a refused stretch at once, and the
// survey counts a stretch at a time.
enum class SearchKind : uint8_t {
    Legacy,   // LegacyFindSettings, at the module clock
    Current,  // CUart950::FindBestSettings
};

enum class AnswerUse : uint8_t {
    WhileScanning,  // only while this thread asks about neighbouring rates in turn: a single
                    // rate costs less searched than a stretch
    Always,         // whenever the rate is covered
};

// A search's answer for every rate from first to last: its verdict, and what it writes into its
// outputs (the current search writes its triple only when it accepts; the legacy algorithm
// writes its times clock, and its triple once it has one, whatever the verdict). A refused
// answer says how far the refusal holds.
struct SearchAnswer {
    enum class Writes : uint8_t { Nothing, TimesClock, Triple };
    uint32_t first = 1;  // the rates first to last, inclusive; empty while first > last
    uint32_t last = 0;
    bool accepted = false;
    Writes writes = Writes::Nothing;
    UartSettings settings;

    // Writes what the search writes and returns its verdict.
    bool Deliver(uint16_t& d, uint8_t& t, uint8_t& p) const {
        if (writes != Writes::Nothing) {
            t = settings.timesClock;
        }
        if (writes == Writes::Triple) {
            d = settings.divisor;
            p = settings.prescaler;
        }
        return accepted;
    }
};

// The answer of search at clock for rate and the stretch it holds over; nullopt for rate 0 and,
// WhileScanning, when the thread is not scanning: then the search runs on its own. Kept per thread
// and search.
std::optional<SearchAnswer> FindKnownAnswer(SearchKind search, uint32_t clock, uint32_t rate,
                                            AnswerUse use);

// What the survey counts of a search's answers: the rates it refuses, and the rates it accepts
// by the times clock it chooses.
struct SurveyTally {
    uint32_t refused = 0;
    std::array<uint32_t, kHighestTimesClock + 1> accepted{};  // by times clock

    void Add(uint32_t rates, bool isAccepted, uint8_t timesClock) {
        if (isAccepted) {
            accepted[timesClock] += rates;
        } else {
            refused += rates;
        }
    }
};

// Adds to tally the answers of search at clock (the module clock, or the model's effective
// clock) for every rate from first to last, rate 0 included, a stretch of rates with one verdict
// and one times clock at a time where the model can tell one.
void TallySearchAnswers(SearchKind search, uint32_t clock, uint32_t first, uint32_t last,
                        SurveyTally& tally);
// Makes ready on the calling thread what TallySearchAnswers keeps at clock for every thread
// that counts answers: ahead, threads counting side by side neither make it each for itself nor
// fault its memory in turn. Once ready for a clock, it costs a few loads.
void PrepareCurrentTallies(uint32_t clock);
