// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's modes: which option selects each, which other options it takes, and its
// runner. A new mode is one more row here and one more runner (calc_runners.h).
#pragma once

#include <initializer_list>

#include "cli/calc_options.h"
#include "cli/calc_request.h"

struct ModeRule {
    Mode mode;
    std::initializer_list<Option> selectedBy;  // none: the default
    std::initializer_list<Option> allows;
    int (*run)(const CalcRun& run);  // the exit status
};

// The mode the given options select, after refusing a second mode and any option the mode
// cannot use: "--survey: cannot be combined with RATE", "--rank: only for --exhaustive...";
// throws UsageError.
const ModeRule& CheckedMode(const OptionHandles& given);
// The row of a mode.
const ModeRule& RuleOf(Mode mode);
