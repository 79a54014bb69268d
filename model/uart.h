// UART baud-rate model: a plain 16-fold UART (CUart), its type-5 variant (CUartType5) and the
// 950-type UART (CUart950) with its divisor / times clock / prescaler search.
//
// Arithmetic. Everything is unsigned 32-bit on purpose: a product keeps its low 32 bits, a
// division truncates, and the one signed value, the clock scale, only chooses between
// multiplying and dividing the crystal frequency. The results the calculator shows depend on
// these wrap-arounds where they happen (the deviation of CheckDeviation is the intended one).
//
// Exact domain. The 32-bit results equal the true integer results only while no product wraps.
// With C the effective clock and bound the highest rate a caller asks about, that holds when
//   - crystal x scale fits in 32 bits (scale >= 1), and the scale is not 0;
//   - C x 8 fits in 32 bits, i.e. C < 536,870,912 Hz;
//   - 100 x p fits for every produced rate p; the smallest register product is
//     divisor 1 x times clock 4 x prescaler 8 = 32, so p <= C / 4 and C / 4 <= 42,949,672;
//   - 101 x b fits for every rate b the search can accept (b <= min(bound, C / 4)).
// Rates above C / 4 are refused before any product is formed, so the bound only matters through
// the last condition. IsClockInExactDomain() tells whether a configuration satisfies all of this;
// the front ends refuse the rest. Outside the domain the wrapped arithmetic still runs, defined
// and without undefined behaviour, but its answers are no longer the true ones.
#pragma once

#include <cstdint>

// Whether crystal, clock scale and search bound keep every computation of the model and the
// rate service free of 32-bit wrap-around (see above).
bool IsClockInExactDomain(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud);
// The same for an effective clock and the highest rate asked about.
inline bool IsEffectiveClockExact(uint32_t clock, uint32_t highestRate) {
    constexpr uint32_t kMaxExactClock = 536870911;    // largest C with C x 8 < 2^32
    constexpr uint32_t kMaxExactProduced = 42949672;  // largest p with 100 x p < 2^32
    constexpr uint32_t kMaxExactDesired = 42524428;   // largest b with 101 x b < 2^32
    if (clock > kMaxExactClock || clock / 4 > kMaxExactProduced) {
        return false;
    }
    return (highestRate < clock / 4 ? highestRate : clock / 4) <= kMaxExactDesired;
}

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

// The most derived model: final, so the search's calls of CheckDeviation and CalcPrescaler can be
// resolved at compile time to these very members.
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

    // clock / rate (rate nonzero), kept per thread for the stretch of rates that share it.
    static uint32_t ClockQuotient(uint32_t clock, uint32_t rate);

    // What CalcPrescaler delivers for one times clock, and the rate that triple produces.
    struct TimesClockSettings {
        bool found = false;  // CalcPrescaler succeeded
        uint16_t divisor = 0;
        uint8_t prescaler = 0;
        uint32_t produced = 0;  // (clock x 8) / (divisor x t x prescaler); 0 for divisor 0
        // Whether CheckDeviation would judge the triple at all (no zero value in it).
        bool Usable() const { return found && divisor != 0; }
    };
    // The same as CalcPrescaler, kept per thread for the run of neighbouring rates that share
    // the combined value, so that a search over neighbouring rates computes it once. Valid until
    // the next call for the same times clock on the same thread.
    static const TimesClockSettings& SettingsFor(uint32_t clock, uint32_t rate, uint8_t timesClock);
    // Factors a combined value above 255 into divisor x prescaler (prescaler 8 to 255) by the
    // small primes, moving on to value + 1 while no factorisation works. Depends on the value
    // alone; the divisor is delivered as its low 16 bits.
    static uint16_t SplitDivisor(uint32_t value, uint8_t& prescaler);

    // For the neighbour searches, right after FindBestSettings refused refusedRate: the next
    // rate that may be accepted, in (refusedRate, last], or 0 when none is. Inside the exact
    // domain it skips, exactly, every rate in between that the search would refuse; outside
    // it, it steps by one.
    uint32_t NextCandidateAbove(uint32_t refusedRate, uint32_t last);
    // The same downwards: the next rate that may be accepted in [1, refusedRate), or 0.
    uint32_t NextCandidateBelow(uint32_t refusedRate);

    // Would hand the settings to the hardware; this system programs none.
    void ApplyTimesClock(uint8_t /*timesClock*/) {}
    void ApplyPrescaler(uint8_t /*prescaler*/) {}
};
