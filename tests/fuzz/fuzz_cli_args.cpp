// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc's argument handling on arbitrary argument vectors (the input split at NUL
// bytes): exit status 0, 1 or 2 only, and nothing on standard output with 2. The survey, the
// coverage counts and the crystal ranking are left out: one of them costs seconds to minutes
// under the instrumentation, and the arguments they take are the ones every other input
// exercises.
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"veltrane-calc"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < 32; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(current);
    for (const std::string& argument : arguments) {
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        if (name == "--survey" || name == "--coverage" || name == "--find-crystal") {
            return -1;  // kept out of the corpus
        }
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);

    std::istringstream in("115200 9600\n");
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunCalc(static_cast<int>(arguments.size()), argv.data(), {in, false, out, err});
    if (status < 0 || status > 2 || (status == 2 && !out.str().empty())) {
        std::abort();
    }
    return 0;
}
