// veltrane-calc's argument handling on arbitrary argument vectors (the input split at NUL
// bytes): exit status 0, 1 or 2 only, and nothing on standard output with 2.
#include <cstdlib>
#include <sstream>
#include <string>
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
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);

    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCalc(static_cast<int>(arguments.size()), argv.data(), out, err);
    if (status < 0 || status > 2 || (status == 2 && !out.str().empty())) {
        std::abort();
    }
    return 0;
}
