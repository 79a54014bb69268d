// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's options: the table of what each is (calc_options.cpp) and reading a command
// line into a checked request (calc_request.cpp). Which mode an option selects and which
// options each mode takes is calc_modes.h.
#pragma once

#include <CLI/CLI.hpp>
#include <array>
#include <string>
#include <vector>

#include "cli/calc_request.h"

enum Option {
    kPreset,
    kCrystal,
    kScale,
    kMax,
    kJson,
    kCsv,
    kFrame,
    kPpm,
    kFarEnd,
    kFarEndSampling,
    kFarEndUart,
    kRank,
    kTop,
    kRates,
    kSurvey,
    kCoverage,
    kTable,
    kDecode,
    kFindCrystal,
    kTiming,
    kExhaustive,
    kAlternatives,
    kOptionCount
};

using OptionHandles = std::array<CLI::Option*, kOptionCount>;

// The options' texts as given; every value is read strictly, never in CLI11's base 0.
struct OptionTexts {
    std::string preset, crystal, scale, maxBaud, alternatives, frame = "8N1", ppm, farEnd;
    std::string farEndSampling, farEndUart;
    std::string rank = "deviation", decode, top;
    std::vector<std::string> rates;
    bool flags[kOptionCount] = {};
};

// Declares every option of app, its value kept in texts.
OptionHandles DeclareOptions(CLI::App& app, OptionTexts& texts);

// Declares the options, parses the command line and checks every value but the rates on
// standard input; throws UsageError or CLI11's errors (help and version included).
CalcRequest ReadRequest(CLI::App& app, int argc, const char* const* argv);
