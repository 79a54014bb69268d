// SPDX-License-Identifier: GPL-3.0-or-later
// The rate query with its exact rate and neighbour searches.
#include <ostream>

#include "tests/service/service_fixture.h"
#include "tests/support.h"

// Found by the test framework through argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const RateQueryResult& r) {
    // The int{} turns the byte-sized fields into numbers. A uint8_t streamed as it is comes out as
    // a character, so a prescaler of 65 would print as A.
    return out << "{accepted " << int{r.accepted} << ", exact " << r.exactRate << ", higher "
               << r.nextHigherRate << ", lower " << r.nextLowerRate << ", divisor " << r.divisor
               << ", tc " << int{r.timesClock} << ", ps " << int{r.prescaler} << "}";
}

namespace {

// One row sets the clock and the bound, asks for one rate and gives the whole result. A field that
// expected leaves out keeps its default, so a refused row also demands that accepted and exactRate
// hold theirs.
struct QueryCase {
    // CaseName makes this part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    uint32_t crystalHz;
    // A positive scale multiplies the crystal, a negative one divides it: 1843200 at -2 runs at
    // 921600 Hz.
    int32_t clockScale;
    // A desired rate above this bound gets only a lower neighbour, searched from the bound down; a
    // bound of 0 leaves the result empty.
    uint32_t maxBaud;
    uint32_t desired;
    // The divisor, times clock and prescaler belong to the exact rate when accepted, otherwise to
    // the lower neighbour, and to the higher one where no lower exists. For 17000000 they are 1, 4
    // and 9: 72000000 * 8 / (1 * 4 * 9) = 16000000, the lower.
    RateQueryResult expected;
};

// ServiceTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class QueryBaudRateTest : public ServiceTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryBaudRateTest, Result) {
    const QueryCase& c = GetParam();
    // This must come before the query, which is handed only the rate and takes clock and bound
    // from the module's state.
    Configure(c.crystalHz, c.clockScale, c.maxBaud);
    RateQueryResult result;
    // Stale values stand in the result before the call. In a refused row they must be gone
    // afterwards, which shows that the query resets the fields it does not fill.
    result.accepted = 0xAA;
    result.exactRate = 0xDEAD;
    QueryBaudRate(c.desired, result);
    EXPECT_EQ(result, c.expected);
}

// The rows accept a produced rate somewhat above the desired one, not one below it: 18000000
// serves 17900000, but 250 does not serve 251. A higher neighbour is therefore a rate one may ask
// for, not the one produced: 18000000 / 1.01 is 17821782.2, so 17821783 is the first whole rate
// with 18000000 within one percent above it. The lower neighbour 16000000 is itself produced.
// 0xFFFFFFFF must compare as unsigned; read as -1 it would fall below the bound.
INSTANTIATE_TEST_SUITE_P(
    Configurations, QueryBaudRateTest,
    testing::Values(
        QueryCase{.name = "C72M115200",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 115200,
                  .expected = {.accepted = 1,
                               .exactRate = 115200,
                               .divisor = 2,
                               .timesClock = 10,
                               .prescaler = 250}},
        QueryCase{.name = "C72MBoundItself",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 18000000,
                  .expected = {.accepted = 1,
                               .exactRate = 18000000,
                               .divisor = 1,
                               .timesClock = 4,
                               .prescaler = 8}},
        QueryCase{.name = "C72MExactRateDiffersInsideWindow",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 17900000,
                  .expected = {.accepted = 1,
                               .exactRate = 18000000,
                               .divisor = 1,
                               .timesClock = 4,
                               .prescaler = 8}},
        QueryCase{.name = "C72M17000000Neighbours",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 17000000,
                  .expected = {.nextHigherRate = 17821783,
                               .nextLowerRate = 16000000,
                               .divisor = 1,
                               .timesClock = 4,
                               .prescaler = 9}},
        QueryCase{.name = "C72M14000000Neighbours",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 14000000,
                  .expected = {.nextHigherRate = 14257426,
                               .nextLowerRate = 13090909,
                               .divisor = 1,
                               .timesClock = 4,
                               .prescaler = 11}},
        QueryCase{.name = "C72M16161616LowerIsTheProducibleRate",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 16161616,
                  .expected = {.nextHigherRate = 17821783,
                               .nextLowerRate = 16000000,
                               .divisor = 1,
                               .timesClock = 4,
                               .prescaler = 9}},
        QueryCase{
            .name = "C72MAboveBound",
            .crystalHz = 72000000,
            .clockScale = 1,
            .maxBaud = 18000000,
            .desired = 18000001,
            .expected = {.nextLowerRate = 18000000, .divisor = 1, .timesClock = 4, .prescaler = 8}},
        QueryCase{
            .name = "C72MMinusOneIsAboveBound",
            .crystalHz = 72000000,
            .clockScale = 1,
            .maxBaud = 18000000,
            .desired = 0xFFFFFFFFu,
            .expected = {.nextLowerRate = 18000000, .divisor = 1, .timesClock = 4, .prescaler = 8}},
        QueryCase{.name = "C72MZeroFindsFirstRate",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 18000000,
                  .desired = 0,
                  .expected =
                      {.nextHigherRate = 5, .divisor = 57600, .timesClock = 16, .prescaler = 125}},
        QueryCase{
            .name = "C60MPreset15MAboveBound",
            .crystalHz = 60000000,
            .clockScale = 1,
            .maxBaud = 15000000,
            .desired = 18000000,
            .expected = {.nextLowerRate = 15000000, .divisor = 1, .timesClock = 4, .prescaler = 8}},
        QueryCase{.name = "DividedClock115200",
                  .crystalHz = 1843200,
                  .clockScale = -2,
                  .maxBaud = 15000000,
                  .desired = 115200,
                  .expected = {.accepted = 1,
                               .exactRate = 115200,
                               .divisor = 1,
                               .timesClock = 8,
                               .prescaler = 8}},
        QueryCase{.name = "DividedClock7",
                  .crystalHz = 1843200,
                  .clockScale = -2,
                  .maxBaud = 15000000,
                  .desired = 7,
                  .expected = {.accepted = 1,
                               .exactRate = 7,
                               .divisor = 2351,
                               .timesClock = 16,
                               .prescaler = 28}},
        QueryCase{
            .name = "SlowClockNoHigherRate",
            .crystalHz = 1000,
            .clockScale = 1,
            .maxBaud = 2000,
            .desired = 251,
            .expected = {.nextLowerRate = 250, .divisor = 1, .timesClock = 4, .prescaler = 8}},
        // The bound itself cannot be produced: the nearest rate below it that can.
        QueryCase{
            .name = "SlowClockAboveBoundSearchesDown",
            .crystalHz = 1000,
            .clockScale = 1,
            .maxBaud = 2000,
            .desired = 2001,
            .expected = {.nextLowerRate = 250, .divisor = 1, .timesClock = 4, .prescaler = 8}},
        QueryCase{.name = "BoundZeroRateZero",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 0,
                  .desired = 0,
                  .expected = {}},
        QueryCase{.name = "BoundZeroAnyRate",
                  .crystalHz = 72000000,
                  .clockScale = 1,
                  .maxBaud = 0,
                  .desired = 115200,
                  .expected = {}}),
    CaseName());

// Calls the searches directly, since a query's result does not show whether a search that finds
// nothing leaves its outputs alone.
TEST_F(ServiceTest, NeighbourSearchesStopAtTheirEnds) {
    Configure(72000000, 1, 18000000);
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    // The bound itself is still a candidate: one step up from 17999999 reaches it.
    EXPECT_EQ(FindNextHigherBaudRate(17999999, divisor, timesClock, prescaler), 18000000u);
    // The search above succeeded and may have written divisor, so the sentinel is set just before
    // the call that must not touch it.
    divisor = kKeptDivisor;
    EXPECT_EQ(FindNextHigherBaudRate(18000000, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(divisor, kKeptDivisor);
    // Nothing below 1 counts as a rate, and from 0 the search must not step down to 0xFFFFFFFF.
    EXPECT_EQ(FindNextLowerBaudRate(1, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextLowerBaudRate(0, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextLowerBaudRate(6, divisor, timesClock, prescaler), 5u);
    // These settings give the 5 exactly: 72000000 * 8 / (57600 * 16 * 125) = 5.
    EXPECT_EQ(divisor, 57600);
    EXPECT_EQ(timesClock, 16);
    EXPECT_EQ(prescaler, 125);
    // 0 means that no setting fits: 17000000 lies between 16000000 (prescaler 9) and 18000000
    // (prescaler 8), and the latter is almost 6 percent too high.
    EXPECT_EQ(GetExactBaudRate(17000000, divisor, timesClock, prescaler), 0u);
}

// With the bound at the top of 32 bits, a counter that runs while it is at or below the bound
// would never end, as 0xFFFFFFFF + 1 is 0 again. The second call has 15 candidates left to try,
// all far beyond what this clock can produce.
TEST_F(ServiceTest, HighestBoundDoesNotWrapTheUpwardSearch) {
    Configure(72000000, 1, 0xFFFFFFFFu);
    uint16_t divisor = 0;
    uint8_t timesClock = 0;
    uint8_t prescaler = 0;
    EXPECT_EQ(FindNextHigherBaudRate(0xFFFFFFFFu, divisor, timesClock, prescaler), 0u);
    EXPECT_EQ(FindNextHigherBaudRate(0xFFFFFFF0u, divisor, timesClock, prescaler), 0u);
}

// A division drops its remainder: 100 / 7 gives 14. INT32_MIN has no positive int32_t counterpart,
// so its magnitude 2147483648 must be formed without signed negation; 4294967295 divided by it
// gives 1.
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
        // The bound can be 0 because only the clock is read here, and no rate is searched.
        Configure(c.crystalHz, c.clockScale, 0);
        EXPECT_EQ(GetModuleClock(), c.clock) << c.crystalHz << " " << c.clockScale;
        // The model behind g_uart must agree with the module's own function, the cases that wrap
        // or truncate included.
        EXPECT_EQ(g_uart->GetEffectiveClock(), c.clock) << c.crystalHz << " " << c.clockScale;
    }
}

// A plain TEST, because the fixture would already have created the object whose creation is
// checked here.
TEST(UartLifetimeTest, CreateAndDestroy) {
    ASSERT_TRUE(CreateUart());
    // An ASSERT rather than an EXPECT: the next line dereferences the pointer.
    ASSERT_NE(g_uart, nullptr);
    EXPECT_EQ(g_uart->m_uartType, 9);
    // Destroying must also clear g_uart, so that a repeated call finds nothing to delete.
    DestroyUart();
    EXPECT_EQ(g_uart, nullptr);
    DestroyUart();  // nothing left to destroy
}

}  // namespace
