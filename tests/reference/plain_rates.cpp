// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/plain_rates.h"

namespace plain {
namespace {

// Finds UART register settings for a baud rate and builds a neighbour query and a survey on that
// search. For each times clock from 16 or less down to 4, Calc turns the clock into a register
// product and splits it into divisor and prescaler; Deviation then rejects or scores the result,
// and the smallest score wins. The 32-bit arithmetic may wrap, and FindBestSettingsWide repeats
// the same steps in 64 bits. Order matters where results are written, since the legacy search
// changes its output even when it refuses.
bool Window(uint32_t p, uint32_t b) {
    // Taken first, so an exact hit passes even where the products below would wrap, as 101 *
    // 43000000 does.
    if (p == b) {
        return true;
    }
    if (p > b) {
        return 100u * p <= 101u * b;
    }
    return 100u * p >= 99u * b;
}

// Strips small primes until x fits the prescaler; the result always divides x. 1250 goes to 625,
// then 125, while 257 is prime and stays above 255.
uint32_t Reduce(uint32_t x) {
    static constexpr uint32_t kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const uint32_t prime : kPrimes) {
        while (x > 255 && x % prime == 0) {
            x /= prime;
        }
    }
    return x;
}

// Expects v above 255. 1250 splits into prescaler 125 and divisor 10; 2056 leaves 257, so the
// stripped factor 8 becomes the prescaler and 257 the divisor.
uint16_t Split(uint32_t v, uint8_t& prescaler) {
    const uint32_t a = Reduce(v);
    if (a <= 255) {
        prescaler = static_cast<uint8_t>(a);
        // The cast keeps the low 16 bits, so a large product can give divisor 0: 2^24 / 128 is
        // 2^17. Deviation refuses that.
        return static_cast<uint16_t>(v / a);
    }
    const uint32_t b = v / a;
    if (b >= 8 && b <= 255) {
        prescaler = static_cast<uint8_t>(b);
        return static_cast<uint16_t>(a);
    }
    if (b > 255) {
        // b is made only of the listed primes, so this second reduction always ends at 255 or
        // less.
        const uint32_t c = Reduce(b);
        prescaler = static_cast<uint8_t>(c);
        return static_cast<uint16_t>(v / c);
    }
    // No usable factor, so the next product is tried: 257 becomes 258, split into 129 and 2.
    return Split(v + 1, prescaler);
}

bool Calc(uint32_t clock, uint32_t rate, uint32_t t, Settings& s) {
    // Cut to a whole number: 18 MHz, 115200 baud and t = 16 give 78, not 78.125. rate * t must not
    // be 0.
    const uint32_t v = clock * 8u / (rate * t);
    if (v < 8) {
        return false;
    }
    if (v <= 255) {
        s.divisor = 1;
        s.prescaler = static_cast<uint8_t>(v);
    } else {
        s.divisor = Split(v, s.prescaler);
    }
    s.timesClock = static_cast<uint8_t>(t);
    return true;
}

uint32_t Produced(uint32_t clock, const Settings& s) {
    return clock * 8u / (uint32_t{s.divisor} * s.timesClock * s.prescaler);
}

bool Deviation(uint32_t clock, uint32_t b, const Settings& s, uint32_t& deviation) {
    if (s.divisor == 0 || s.timesClock == 0 || s.prescaler == 0) {
        return false;
    }
    const uint32_t p = Produced(clock, s);
    if (p == b) {
        deviation = 0;
        return true;
    }
    // Scaled so that 100000 means equal. Above 10000 baud, b / 1000 is cut too: 115384 against
    // 115200 gives 11538400 / 115 = 100333, a deviation of 33.
    const uint32_t r = b <= 10000 ? p * 100000u / b : p * 100u / (b / 1000u);
    if (!Window(p, b)) {
        return false;
    }
    deviation = p > b ? (r - 100000u) / 10u : (100000u - r) / 10u;
    return true;
}

uint64_t ReduceWide(uint64_t x) {
    static constexpr uint64_t kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const uint64_t prime : kPrimes) {
        while (x > 255 && x % prime == 0) {
            x /= prime;
        }
    }
    return x;
}

uint16_t SplitWide(uint64_t v, uint8_t& prescaler) {
    for (;; ++v) {
        const uint64_t a = ReduceWide(v);
        if (a <= 255) {
            prescaler = static_cast<uint8_t>(a);
            return static_cast<uint16_t>(v / a);  // the register keeps 16 bits
        }
        const uint64_t b = v / a;
        if (b >= 8 && b <= 255) {
            prescaler = static_cast<uint8_t>(b);
            return static_cast<uint16_t>(a);
        }
        if (b > 255) {
            const uint64_t c = ReduceWide(b);
            prescaler = static_cast<uint8_t>(c);
            return static_cast<uint16_t>(v / c);
        }
    }
}

bool Try(const Config& config, uint32_t rate, Settings& settings) {
    return FindBestSettings(config, rate, settings);
}

}  // namespace

uint32_t Clock(const Config& config) {
    if (config.clockScale >= 1) {
        return config.crystalHz * static_cast<uint32_t>(config.clockScale);
    }
    // Negated as unsigned, so even the lowest int32_t has a magnitude; -2 halves the crystal.
    return config.crystalHz / (0u - static_cast<uint32_t>(config.clockScale));
}

bool FindBestSettings(const Config& config, uint32_t rate, Settings& settings) {
    if (rate == 0) {
        return false;
    }
    const uint32_t clock = Clock(config);
    if (clock < 4u * rate) {
        return false;
    }
    uint32_t t0 = clock / rate;
    if (t0 > 16) {
        t0 = 16;
    }
    // From 2^30 up, 4u * rate wraps and may pass the check above; the quotient still refuses such
    // rates.
    if (t0 < 4) {
        return false;
    }
    uint32_t best = 0xFFFFFFFFu;
    for (uint32_t t = t0; t >= 4; --t) {
        Settings candidate;
        uint32_t deviation = 0;
        // Strictly less, so on equal deviations the higher times clock, tried first, stays.
        if (Calc(clock, rate, t, candidate) && Deviation(clock, rate, candidate, deviation) &&
            deviation < best) {
            best = deviation;
            settings = candidate;
        }
    }
    return best != 0xFFFFFFFFu;
}

uint32_t FirstWrappingRate(uint32_t clock) {
    for (uint32_t rate = 1; rate <= 4096; ++rate) {
        for (uint32_t t = 4; t <= 16; ++t) {
            Settings s;
            if (!Calc(clock, rate, t, s) || s.divisor == 0) {
                continue;
            }
            const uint64_t p = uint64_t{clock} * 8 / (uint64_t{s.divisor} * t * s.prescaler);
            if (100 * p > UINT32_MAX) {
                return rate;
            }
        }
    }
    return 0;
}

bool FindBestSettingsWide(uint64_t clock, uint32_t rate, Settings& settings) {
    if (rate == 0 || clock < 4 * uint64_t{rate}) {
        return false;
    }
    const uint64_t t0 = clock / rate < 16 ? clock / rate : 16;
    uint32_t best = 0xFFFFFFFFu;
    for (uint64_t t = t0; t >= 4; --t) {
        const uint64_t v = clock * 8 / (rate * t);
        if (v < 8) {
            continue;
        }
        Settings s;
        s.timesClock = static_cast<uint8_t>(t);
        if (v <= 255) {
            s.divisor = 1;
            s.prescaler = static_cast<uint8_t>(v);
        } else {
            s.divisor = SplitWide(v, s.prescaler);
        }
        // The same refusal as in Deviation, and it keeps the division below from dividing by 0.
        if (s.divisor == 0) {
            continue;
        }
        const uint64_t p = clock * 8 / (uint64_t{s.divisor} * t * s.prescaler);
        const uint64_t b = rate;
        uint32_t deviation = 0;
        if (p != b) {
            if (p > b ? 100 * p > 101 * b : 100 * p < 99 * b) {
                continue;
            }
            const auto r =
                static_cast<uint32_t>(b <= 10000 ? p * 100000 / b : p * 100 / (b / 1000));
            // An overstated ratio below the rate wraps the deviation, as the search defines it.
            deviation = p > b ? (r - 100000u) / 10u : (100000u - r) / 10u;
        }
        if (deviation < best) {
            best = deviation;
            settings = s;
        }
    }
    return best != 0xFFFFFFFFu;
}

uint8_t LegacyFindSettings(const Config& config, uint32_t rate, Settings& settings) {
    if (rate == 0) {
        return 0;
    }
    const uint32_t clock = Clock(config);
    const uint32_t q = clock / rate;
    if (q < 4) {
        return 0;
    }
    // A quotient of 15 becomes 16, for which Calc gets a product of 7 and refuses.
    const uint32_t t = q <= 14 ? q : 16;
    // Written before the checks, so a refused rate still changes the caller's times clock.
    settings.timesClock = static_cast<uint8_t>(t);
    if (rate * t == 0) {
        return 0;
    }
    Settings s = settings;
    if (!Calc(clock, rate, t, s)) {
        return 0;
    }
    settings = s;
    // A register of 0 (a divisor cut to its low 16 bits) programs nothing: refused.
    if (s.divisor == 0 || s.prescaler == 0) {
        return 0;
    }
    return Window(Produced(clock, s), rate) ? 1 : 0;
}

QueryResult Query(const Config& config, uint32_t desired) {
    QueryResult r;
    const auto higher = [&](uint32_t from) -> uint32_t {
        // 64 bits let the loop end even when maxBaud is the largest uint32_t.
        for (uint64_t c = uint64_t{from} + 1; c <= config.maxBaud; ++c) {
            if (Try(config, static_cast<uint32_t>(c), r.settings)) {
                return static_cast<uint32_t>(c);
            }
        }
        return 0;
    };
    const auto lower = [&](uint32_t from) -> uint32_t {
        for (uint32_t c = from - 1; c >= 1 && from >= 1; --c) {
            if (Try(config, c, r.settings)) {
                return c;
            }
        }
        return 0;
    };
    if (desired == 0) {
        r.nextHigherRate = higher(0);
        return r;
    }
    if (desired > config.maxBaud) {
        if (Try(config, config.maxBaud, r.settings)) {
            r.nextLowerRate = config.maxBaud;
        } else if (config.maxBaud > 1) {
            r.nextLowerRate = lower(config.maxBaud);
        }
        return r;
    }
    if (Try(config, desired, r.settings)) {
        r.accepted = 1;
        r.exactRate = Produced(Clock(config), r.settings);
        return r;
    }
    // Both searches write r.settings, so this order leaves the lower neighbour's settings there if
    // one is found, else the higher's.
    r.nextHigherRate = higher(desired);
    r.nextLowerRate = lower(desired);
    return r;
}

SurveyStats Survey(bool useNewAlgorithm) {
    const Config config{18000000, 1, 0};
    SurveyStats stats;
    Settings settings;
    for (uint32_t rate = 0; rate < 4500000; ++rate) {
        ++stats.attemptedRates;
        const bool accepted = useNewAlgorithm ? FindBestSettings(config, rate, settings)
                                              : LegacyFindSettings(config, rate, settings) == 1;
        if (accepted) {
            ++stats.possibleRates;
            stats.averageTcr += settings.timesClock;
            ++stats.tcrCounts[settings.timesClock - 1u];
        }
    }
    // Until here averageTcr holds the sum of the accepted times clocks; the division drops the
    // fraction.
    stats.averageTcr /= stats.possibleRates;
    return stats;
}

}  // namespace plain
