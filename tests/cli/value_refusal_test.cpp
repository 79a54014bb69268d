// SPDX-License-Identifier: GPL-3.0-or-later
// The table of value texts through veltrane-calc: each read value is taken, each refused one
// is the one line "veltrane-calc: NAME: MESSAGE" with nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/calc_in_process.h"
#include "tests/service/value_texts.h"

namespace {

// A command line that takes the value named name as text.
std::vector<std::string> TakingValue(const std::string& name, const std::string& text) {
    if (name == "RATE") {
        return {"--", text};
    }
    if (name == "--decode") {
        return {"--decode", text};
    }
    if (name == "--far-end-uart") {
        return {"--far-end-uart", text, "9600"};
    }
    if (name == "--ppm" || name == "--far-end" || name == "--frame") {
        return {"--exhaustive", name, text, "9600"};
    }
    if (name == "--far-end-sampling") {
        return {"--exhaustive", "--far-end", "1", name, text, "9600"};
    }
    return {name, text, "9600"};
}

class ValueRefusalTest : public testing::TestWithParam<ValueText> {};

TEST_P(ValueRefusalTest, TakesTheValueOrSaysTheMessage) {
    const ValueText& row = GetParam();
    const CalcAnswer answer = RunInProcess(TakingValue(row.name, row.text));
    if (row.value != nullptr) {
        EXPECT_LE(answer.status, kSomeRefused) << answer.err;
        EXPECT_EQ(answer.err, "");
    } else {
        EXPECT_EQ(answer.status, kBadUsage);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err,
                  "veltrane-calc: " + std::string(row.name) + ": " + row.message + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ValueRefusalTest, testing::ValuesIn(kValueTexts),
                         [](const auto& row) { return std::string(row.param.test); });

}  // namespace
