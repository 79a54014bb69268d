// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc --timing's rows against the sampling's formula: bit k of a direction is sampled
// at (k + 1/2 + e) q - k of the sender's cell, e from 0 to 1/t, q the sender's rate over the
// receiver's; where the link fails, a last bit's latest sample leaves its cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/calc_in_process.h"

namespace {

// The value of a key in one JSON Lines object of the timing: a number, or a string's text.
std::string Member(const std::string& line, const std::string& key) {
    const std::string quoted = "\"" + key + "\":";
    const size_t at = line.find(quoted);
    if (at == std::string::npos) {
        return {};
    }
    size_t from = at + quoted.size();
    if (line[from] == '"') {
        ++from;
        return line.substr(from, line.find('"', from) - from);
    }
    return line.substr(from, line.find_first_of(",}", from) - from);
}

double Number(const std::string& line, const std::string& key) {
    return std::stod(Member(line, key));
}

std::vector<std::string> RunLines(const std::vector<std::string>& args) {
    const CalcAnswer answer = RunInProcess(args);
    EXPECT_LE(answer.status, kSomeRefused) << answer.err;
    std::vector<std::string> lines;
    std::istringstream text(answer.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(TimingRowsTest, PositionsFollowTheFormulaForRandomPairs) {
    std::mt19937 random(3303);
    std::uniform_int_distribution<uint32_t> crystals(1000000, 100000000);
    std::uniform_int_distribution<uint32_t> rates(300, 1000000);
    std::uniform_int_distribution<int> farEnds(-50000, 50000);  // in 10^-4 percent
    const char* frames[] = {"8N1", "7E1", "9E1", "5N2", "8O1.5"};
    size_t failing = 0;
    for (int i = 0; i < 40; ++i) {
        const uint32_t crystal = crystals(random);
        const int farEnd = farEnds(random);
        char farEndText[16];
        std::snprintf(farEndText, sizeof farEndText, "%s%d.%04d", farEnd < 0 ? "-" : "",
                      std::abs(farEnd) / 10000, std::abs(farEnd) % 10000);
        const std::vector<std::string> lines =
            RunLines({"--timing", "--exhaustive", "--json", "--crystal", std::to_string(crystal),
                      "--far-end", farEndText, "--frame", frames[i % 5],
                      std::to_string(rates(random)), std::to_string(rates(random))});
        size_t k = 0;
        std::string direction;
        bool fails = false;
        bool leaves = false;
        for (size_t row = 0; row < lines.size(); ++row) {
            const std::string& line = lines[row];
            if (Member(line, "accepted") != "true") {
                continue;
            }
            k = Member(line, "direction") == direction ? k + 1 : 0;
            direction = Member(line, "direction");
            const double here =
                8.0 * crystal /
                (Number(line, "divisor") * Number(line, "timesClock") * Number(line, "prescaler"));
            const double there = Number(line, "desired") * (1 + farEnd / 1e6);
            const double q = direction == "there" ? here / there : there / here;
            // The far end, given as a percentage, receives at 16 (--far-end-sampling's default).
            const double t = Number(line, "oversampling");
            EXPECT_EQ(t, direction == "there" ? 16 : Number(line, "timesClock"));
            const auto bit = static_cast<double>(k);
            EXPECT_NEAR(Number(line, "earliest"), (bit + 0.5) * q - bit, 1e-6) << line;
            EXPECT_NEAR(Number(line, "latest"), (bit + 0.5 + 1 / t) * q - bit, 1e-6) << line;
            const bool last = row + 1 == lines.size() ||
                              Member(lines[row + 1], "direction") != direction ||
                              Member(lines[row + 1], "desired") != Member(line, "desired");
            if (last) {
                fails = Member(line, "verdict") == "fails";
                leaves = leaves || Number(line, "latest") >= 1;
                if (direction == "here") {
                    // A sample outside its cell fails the link; where both ends receive alike,
                    // only that does (else the conservative slow edge 1/H may fail it too).
                    EXPECT_TRUE(fails || !leaves) << line;
                    if (Number(line, "timesClock") == 16) {
                        EXPECT_EQ(fails, leaves) << line;
                    }
                    failing += fails ? 1 : 0;
                    leaves = false;
                }
            }
        }
    }
    EXPECT_GT(failing, 0u);
}

}  // namespace
