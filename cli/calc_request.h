// SPDX-License-Identifier: GPL-3.0-or-later
// What one command line asks for, read and checked (calc_options.h), and what each mode's
// runner (calc_runners.h) is handed to answer it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/calc_output.h"
#include "model/exhaustive_search.h"
#include "service/clock_config.h"
#include "service/link_margin.h"

// Thrown for a bad value or bad usage: the one line to print.
struct UsageError {
    std::string message;
};

// What the tool does: the calculator's query unless an option chooses another mode.
enum class Mode { Query, Exhaustive, Survey, Coverage, Table, Decode, FindCrystal, Pair, Timing };

struct CalcRequest {
    Mode mode = Mode::Query;
    Format format = Format::Text;
    ClockConfig config;         // the window after start-up unless the options change it
    bool best = false;          // --exhaustive: the best setting and the neighbours
    size_t alternatives = 0;    // --alternatives: how many ranked settings; 0 for none
    bool rankByMargin = false;  // --rank margin
    LinkConditions link;
    UartSettings decode;
    size_t top = 10;
    std::vector<std::string> rateArguments;  // the RATE arguments as given, - among them
};

class CRateInput;

// Tells how far long work is: done of total.
using Progress = std::function<void(size_t, size_t)>;

// A runner's work: the request, its rates as they come, the output.
struct CalcRun {
    const CalcRequest& request;
    CRateInput& rates;
    CCalcOutput& out;
    std::ostream& err;  // notes beside the answers
    const Progress& progress;
    uint32_t threads;  // long work shares itself out over these
};
