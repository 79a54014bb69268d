// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc run in the test's own process on its arguments, with no standard input.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_command.h"

struct CalcAnswer {
    int status = 0;
    std::string out;
    std::string err;
};

inline CalcAnswer RunInProcess(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"veltrane-calc"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunCalc(static_cast<int>(argv.size()), argv.data(), CalcStreams{in, true, out, err});
    return {status, out.str(), err.str()};
}
