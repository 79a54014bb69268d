// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests share: row names for parameterised tests, how a row prints, the sentinel
// settings that a refusal must leave alone, and the rate a triple produces.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <ostream>
#include <string>

// Names the rows of a parameterised test after the `name` field of their case.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};

// The sentinels written into outputs before a call that must leave them as they were.
inline constexpr uint16_t kKeptDivisor = 0xBEEF;
inline constexpr uint8_t kKeptTimesClock = 0xEE;
inline constexpr uint8_t kKeptPrescaler = 0xDD;

// A model of the given class whose effective clock is clock (crystal clock, scale 1).
template <class Uart>
Uart UartAt(uint32_t clock) {
    Uart uart;
    uart.m_crystalHz = clock;
    uart.m_clockScale = 1;
    return uart;
}

// The rate a triple produces at a clock, without any wrap-around.
inline uint64_t Produced(uint32_t clock, uint64_t divisor, uint64_t timesClock,
                         uint64_t prescaler) {
    return uint64_t{clock} * 8 / (divisor * timesClock * prescaler);
}

namespace {

// A row for the divisor split: the combined value and the divisor and prescaler it gives.
struct SplitCase {
    const char* name;
    uint32_t value;
    uint16_t divisor;
    uint8_t prescaler;
};

// A case prints as its name, so that test names (and CTest's) are the same in every build.
// In the unnamed namespace of each test file, where its cases live, for lookup to find it.
template <class Case>
requires requires(const Case& c) {
    { c.name } -> std::convertible_to<const char*>;
}
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

}  // namespace
