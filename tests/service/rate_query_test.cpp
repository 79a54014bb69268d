// The rate query with its exact rate and neighbour searches.
#include <ostream>

#include "tests/case_name.h"
#include "tests/service/service_fixture.h"

// Found by the test framework through argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const RateQueryResult& r) {
    return out << "{accepted " << int{r.accepted} << ", exact " << r.exactRate << ", higher "
               << r.nextHigherRate << ", lower " << r.nextLowerRate << ", divisor " << r.divisor
               << ", tc " << int{r.timesClock} << ", ps " << int{r.prescaler} << "}";
}

namespace {

struct QueryCase {
    const char* name;
    uint32_t crystalHz;
    int32_t clockScale;
    uint32_t maxBaud;
    uint32_t desired;
    RateQueryResult expected;
};

class QueryBaudRateTest : public ServiceTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryBaudRateTest, Result) {
    const QueryCase& c = GetParam();
    Configure(c.crystalHz, c.clockScale, c.maxBaud);
    RateQueryResult result;
    result.accepted = 0xAA;
    result.exactRate = 0xDEAD;
    QueryBaudRate(c.desired, result);
    EXPECT_EQ(result, c.expected);
}

// Fields: accepted, exact, next higher, next lower, divisor, times clock, prescaler.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Configurations, QueryBaudRateTest,
    testing::Values(
        QueryCase{"C72M115200", 72000000, 1, 18000000, 115200, {1, 115200, 0, 0, 2, 10, 250}},
        QueryCase{"C72MBoundItself", 72000000, 1, 18000000, 18000000,
                  {1, 18000000, 0, 0, 1, 4, 8}},
        QueryCase{"C72MExactRateDiffersInsideWindow", 72000000, 1, 18000000, 17900000,
                  {1, 18000000, 0, 0, 1, 4, 8}},
        QueryCase{"C72M17000000Neighbours", 72000000, 1, 18000000, 17000000,
                  {0, 0, 17821783, 16000000, 1, 4, 9}},
        QueryCase{"C72M14000000Neighbours", 72000000, 1, 18000000, 14000000,
                  {0, 0, 14257426, 13090909, 1, 4, 11}},
        QueryCase{"C72M16161616LowerIsTheProducibleRate", 72000000, 1, 18000000, 16161616,
                  {0, 0, 17821783, 16000000, 1, 4, 9}},
        QueryCase{"C72MAboveBound", 72000000, 1, 18000000, 18000001,
                  {0, 0, 0, 18000000, 1, 4, 8}},
        QueryCase{"C72MMinusOneIsAboveBound", 72000000, 1, 18000000, 0xFFFFFFFFu,
                  {0, 0, 0, 18000000, 1, 4, 8}},
        QueryCase{"C72MZeroFindsFirstRate", 72000000, 1, 18000000, 0,
                  {0, 0, 5, 0, 57600, 16, 125}},
        QueryCase{"C60MPreset15MAboveBound", 60000000, 1, 15000000, 18000000,
                  {0, 0, 0, 15000000, 1, 4, 8}},
        QueryCase{"DividedClock115200", 1843200, -2, 15000000, 115200,
                  {1, 115200, 0, 0, 1, 8, 8}},
        QueryCase{"DividedClock7", 1843200, -2, 15000000, 7, {1, 7, 0, 0, 2351, 16, 28}},
        QueryCase{"SlowClockNoHigherRate", 1000, 1, 2000, 251, {0, 0, 0, 250, 1, 4, 8}},
        // The bound itself cannot be produced: the nearest rate below it that can.
        QueryCase{"SlowClockAboveBoundSearchesDown", 1000, 1, 2000, 2001,
                  {0, 0, 0, 250, 1, 4, 8}},
        QueryCase{"BoundZeroRateZero", 72000000, 1, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        QueryCase{"BoundZeroAnyRate", 72000000, 1, 0, 115200, {0, 0, 0, 0, 0, 0, 0}}),
    CaseName());
// clang-format on

TEST_F(ServiceTest, NeighbourSearchesStopAtTheirEnds) {
    Configure(72000000, 1, 18000000);
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    EXPECT_EQ(FindNextHigherBaudRate(17999999, divisor, timesClock, prescaler), 18000000u);
    divisor = 0xBEEF;
    EXPECT_EQ(FindNextHigherBaudRate(18000000, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(divisor, 0xBEEF);
    EXPECT_EQ(FindNextLowerBaudRate(1, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextLowerBaudRate(0, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextLowerBaudRate(6, divisor, timesClock, prescaler), 5u);
    EXPECT_EQ(divisor, 57600);
    EXPECT_EQ(timesClock, 16);
    EXPECT_EQ(prescaler, 125);
    EXPECT_EQ(GetExactBaudRate(17000000, divisor, timesClock, prescaler), 0u);
}

TEST_F(ServiceTest, HighestBoundDoesNotWrapTheUpwardSearch) {
    Configure(72000000, 1, 0xFFFFFFFFu);
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    EXPECT_EQ(FindNextHigherBaudRate(0xFFFFFFFFu, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextHigherBaudRate(0xFFFFFFF0u, divisor, timesClock, prescaler), 0u);
}

TEST_F(ServiceTest, ModuleClockFollowsTheModelRule) {
    struct ClockCase {
        uint32_t crystalHz;
        int32_t clockScale;
        uint32_t clock;
    };
    for (const ClockCase& c : {ClockCase{36864000, -2, 18432000}, ClockCase{100, -7, 14},
                               ClockCase{5, -1, 5}, ClockCase{72000000, 3, 216000000},
                               ClockCase{0x80000000u, 2, 0},  // low 32 bits of the product
                               ClockCase{0xFFFFFFFFu, INT32_MIN, 1}}) {
        Configure(c.crystalHz, c.clockScale, 0);
        EXPECT_EQ(GetModuleClock(), c.clock) << c.crystalHz << " " << c.clockScale;
        EXPECT_EQ(g_uart->GetEffectiveClock(), c.clock) << c.crystalHz << " " << c.clockScale;
    }
}

TEST(UartLifetimeTest, CreateAndDestroy) {
    ASSERT_TRUE(CreateUart());
    ASSERT_NE(g_uart, nullptr);
    EXPECT_EQ(g_uart->m_uartType, 9);
    DestroyUart();
    EXPECT_EQ(g_uart, nullptr);
    DestroyUart();  // nothing left to destroy
}

}  // namespace
