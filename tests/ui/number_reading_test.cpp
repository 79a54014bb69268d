// SPDX-License-Identifier: GPL-3.0-or-later
// How an input box's text becomes a number: one table of readings, one of refusals.
#include <gtest/gtest.h>

#include <string>

#include "tests/support.h"
#include "ui/number_reading.h"

namespace {

// Checks ReadDialogNumber against two tables. Rows of the first must yield a value, and text
// without a leading number yields 0; rows of the second lie outside int32_t and must yield no
// value. A caller can thus tell an unreadable text from an overflowing one.
struct Reading {
    const char* name;
    // A std::string with an explicit length can carry a NUL: the StopsAtNul row holds five bytes,
    // and the reading must end at 12.
    std::string text;
    int32_t value;
};

class ReadDialogNumberTest : public testing::TestWithParam<Reading> {};

TEST_P(ReadDialogNumberTest, Value) {
    const std::optional<int32_t> value = ReadDialogNumber(GetParam().text);
    // Ends the test here on an empty optional, before the next line dereferences it.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDialogNumberTest,
    testing::Values(
        Reading{"Empty", "", 0},
        Reading{"Word", "abc", 0},
        Reading{"Zero", "0", 0},
        Reading{"PlusZero", "+0", 0},
        Reading{"MinusZero", "-0", 0},
        Reading{"BlanksThenZero", " \t\n\v\f\r0", 0},
        Reading{"NoBlankAfterSign", "- 5", 0},
        Reading{"DoubleSign", "+-5", 0},
        Reading{"Plain", "115200", 115200},
        Reading{"TrailingTextIgnored", " 115200 baud", 115200},
        Reading{"Negative", "-2", -2},
        Reading{"Plus", "+7", 7},
        Reading{"LeadingZeros", "000000000000000000000042", 42},
        Reading{"Largest", "2147483647", 2147483647},
        Reading{"Smallest", "-2147483648", INT32_MIN},
        Reading{"StopsAtNul", std::string("12\0" "34", 5), 12},
        Reading{"StopsAtNonAscii", "12\xc3\xa9" "3", 12},
        Reading{"NonAsciiFirst", "\xc2\xa0" "5", 0}),
    CaseName());
// clang-format on

struct Refusal {
    const char* name;
    std::string text;
};

class ReadDialogNumberRefusalTest : public testing::TestWithParam<Refusal> {};

// 4294967297 is 2^32 + 1 and would become 1 if only its low 32 bits were kept, so it must be
// refused like 2147483648, one past the largest value.
TEST_P(ReadDialogNumberRefusalTest, OutOfRange) {
    EXPECT_FALSE(ReadDialogNumber(GetParam().text).has_value());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDialogNumberRefusalTest,
    testing::Values(
        Refusal{"WrapsToOne", "4294967297"},
        Refusal{"JustAbove", "2147483648"},
        Refusal{"JustBelow", "-2147483649"},
        Refusal{"MegabyteOfDigits", std::string(1 << 20, '9')},
        Refusal{"DigitsThenJunk", "99999999999x"}),
    CaseName());
// clang-format on

}  // namespace
