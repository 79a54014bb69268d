// SPDX-License-Identifier: GPL-3.0-or-later
// The product's searches against plain step-by-step definitions over seeded random
// configurations: the same settings, the same query results, bit for bit.
#include <random>

#include "tests/reference/plain_rates.h"
#include "tests/service/service_fixture.h"

namespace {

// The product's and the plain search (useNewAlgorithm 1) or legacy algorithm (0) for one rate,
// from the same outputs: the same verdict and the same outputs afterwards.
testing::AssertionResult SameSettings(const plain::Config& config, uint32_t rate,
                                      uint8_t useNewAlgorithm) {
    plain::Settings expected{kKeptDivisor, kKeptTimesClock, kKeptPrescaler};
    const bool expectedVerdict = useNewAlgorithm != 0
                                     ? plain::FindBestSettings(config, rate, expected)
                                     : plain::LegacyFindSettings(config, rate, expected) == 1;
    uint16_t divisor = kKeptDivisor;
    uint8_t timesClock = kKeptTimesClock;
    uint8_t prescaler = kKeptPrescaler;
    const bool verdict = TryBaudRate(rate, divisor, timesClock, prescaler, useNewAlgorithm) == 1;
    if (verdict == expectedVerdict && divisor == expected.divisor &&
        timesClock == expected.timesClock && prescaler == expected.prescaler) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << (useNewAlgorithm != 0 ? "search" : "legacy") << " differs: crystal "
           << config.crystalHz << " scale " << config.clockScale << " rate " << rate << ": "
           << verdict << " " << divisor << "/" << int{timesClock} << "/" << int{prescaler}
           << " instead of " << expectedVerdict << " " << expected.divisor << "/"
           << int{expected.timesClock} << "/" << int{expected.prescaler};
}

class DifferentialTest : public ServiceTest {
protected:
    std::mt19937 m_random{20261230};

    uint32_t Uniform(uint32_t lowest, uint32_t highest) {
        return std::uniform_int_distribution<uint32_t>(lowest, highest)(m_random);
    }

    // Crystals from a few kHz to the top of the exact domain, scales either way.
    plain::Config RandomExactConfig() {
        for (;;) {
            plain::Config config;
            config.crystalHz = Uniform(0, 3) == 0 ? Uniform(1000, 2000000) : Uniform(1, 171000000);
            const uint32_t pick = Uniform(0, 3);
            config.clockScale = pick == 0   ? 1
                                : pick == 1 ? static_cast<int32_t>(Uniform(1, 8))
                                            : -static_cast<int32_t>(Uniform(1, 16));
            const uint32_t clock = plain::Clock(config);
            config.maxBaud = Uniform(0, 2) == 0 ? 18000000 : Uniform(1, clock / 4 + 1000);
            if (IsClockInExactDomain(config.crystalHz, config.clockScale, config.maxBaud)) {
                return config;
            }
        }
    }

    // A rate worth asking: anywhere, near a quarter of the clock, or tiny.
    uint32_t RandomRate(const plain::Config& config) {
        const uint32_t quarter = plain::Clock(config) / 4;
        switch (Uniform(0, 3)) {
            case 0:
                return Uniform(1, std::max(quarter, 1u) + 100);
            case 1:
                return Uniform(quarter / 2, quarter + 10);
            case 2:
                return Uniform(1, 5000);
            default:
                return Uniform(0, UINT32_MAX);
        }
    }

    void UseConfig(const plain::Config& config) {
        Configure(config.crystalHz, config.clockScale, config.maxBaud);
    }
};

TEST_F(DifferentialTest, SettingsSearchesAgree) {
    for (int round = 0; round < 300; ++round) {
        plain::Config config = RandomExactConfig();
        if (round % 3 == 0) {  // outside the exact domain too: the same wrapped arithmetic
            config.crystalHz = Uniform(1, UINT32_MAX);
            config.clockScale = static_cast<int32_t>(Uniform(1, 40));
        }
        UseConfig(config);
        // Runs of neighbouring rates exercise the reuse between rates, half of them across a
        // rate that some divisor-1 triple produces exactly.
        uint32_t rate = RandomRate(config);
        if (round % 2 == 0) {
            const uint32_t produced =
                plain::Clock(config) * 8u / (Uniform(4, 16) * Uniform(8, 255));
            rate = produced > 150 ? produced - 150 : 0;
        }
        for (int step = 0; step < 200; ++step, rate += Uniform(0, 2)) {
            ASSERT_TRUE(SameSettings(config, rate, 1));
            ASSERT_TRUE(SameSettings(config, rate, 0));
        }
    }
}

TEST_F(DifferentialTest, QueriesAgree) {
    for (int round = 0; round < 400; ++round) {
        const plain::Config config = RandomExactConfig();
        UseConfig(config);
        // Mostly refused rates: their neighbour searches are where the work is.
        uint32_t desired = RandomRate(config);
        for (int pick = 0; pick < 50 && round % 4 != 0; ++pick) {
            plain::Settings scratch;
            if (!plain::FindBestSettings(config, desired, scratch)) {
                break;
            }
            desired = RandomRate(config);
        }
        const plain::QueryResult expected = plain::Query(config, desired);
        RateQueryResult result;
        QueryBaudRate(desired, result);
        const RateQueryResult expectedResult{
            expected.accepted,          expected.exactRate,        expected.nextHigherRate,
            expected.nextLowerRate,     expected.settings.divisor, expected.settings.timesClock,
            expected.settings.prescaler};
        ASSERT_EQ(result, expectedResult)
            << "crystal " << config.crystalHz << " scale " << config.clockScale << " bound "
            << config.maxBaud << " desired " << desired;
    }
}

// Downwards across 10000, where the deviation's ratio changes its formula: an answer learnt
// above it must not be taken for the rates at or below it.
TEST_F(DifferentialTest, DescendingAcrossTenThousand) {
    for (const uint32_t crystal : {18000000u, 72000000u, 1843200u, 36864000u, 100000000u}) {
        const plain::Config config{crystal, 1, 0};
        UseConfig(config);
        for (uint32_t rate = 11000; rate >= 9000; --rate) {
            ASSERT_TRUE(SameSettings(config, rate, 1));
        }
    }
}

// A clock just below 2^32, whose eight-fold wraps to a small value, and rates whose product with
// times clock 16 wraps too: the legacy algorithm's quotient of 15 takes times clock 16 there.
TEST_F(DifferentialTest, WrappedProductsAgree) {
    const plain::Config config{4294967000u, 1, 0};
    UseConfig(config);
    for (const uint32_t rate : {268435455u, 268435456u, 268435457u, 268435500u, 270000000u,
                                280000000u, 286331100u, 100u, 268435456u}) {
        ASSERT_TRUE(SameSettings(config, rate, 0));
    }
}

}  // namespace
