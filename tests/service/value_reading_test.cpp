// SPDX-License-Identifier: GPL-3.0-or-later
// The service's one reader: each text of the table gives its value or its message, named.
#include <gtest/gtest.h>

#include "tests/service/value_texts.h"

namespace {

class ValueReadingTest : public testing::TestWithParam<ValueText> {};

TEST_P(ValueReadingTest, GivesTheValueOrTheMessage) {
    const ValueText& row = GetParam();
    const auto read = ReadNamedValue(row.name, row.text);
    if (row.value != nullptr) {
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), row.value);
    } else {
        ASSERT_TRUE(std::holds_alternative<ValueRefusal>(read));
        EXPECT_EQ(std::get<ValueRefusal>(read).name, row.name);
        EXPECT_EQ(std::get<ValueRefusal>(read).message, row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ValueReadingTest, testing::ValuesIn(kValueTexts),
                         [](const auto& row) { return std::string(row.param.test); });

TEST(ClockValueTest, SaysWhatIsWrongAndTheHighestBound) {
    EXPECT_FALSE(CheckClockValue({72000000, 3, 38177487}, ClockUse::Search));
    const std::optional<ValueRefusal> bound =
        CheckClockValue({72000000, 3, 38177488}, ClockUse::Search);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->name, "--crystal/--scale/--max");
    EXPECT_NE(bound->message.find("at or below 38177487)"), std::string::npos);
    // crystal x scale beyond 32 bits has no clock at all; a decoding needs only that.
    EXPECT_TRUE(CheckClockValue({72000000, 60, 9600}, ClockUse::Decode));
    EXPECT_FALSE(CheckClockValue({112701969, 3, 18000000}, ClockUse::Decode));
}

}  // namespace
