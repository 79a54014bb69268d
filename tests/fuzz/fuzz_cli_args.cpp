// SPDX-License-Identifier: GPL-3.0-or-later
// veltrane-calc as a whole on arbitrary input: exit status 0 to 3, nothing on standard output
// with 2 but the answers before a bad rate on standard input, and 3 only when standard output
// fails.
//
// The input's first byte tells the streams: bit 0 a terminal on standard input (no rates are
// read from it without -), bit 1 a terminal on standard error (progress is shown), bit 2 a
// standard output that takes nothing, as a full disk. The rest, split at NUL bytes, is the
// argument vector, all but its last piece, which is standard input:
//   "\x00--json\x00-\x00115200 9600\n" is veltrane-calc --json - with "115200 9600\n" to read.
//
// The survey and the coverage counts are left out: each costs seconds under the
// instrumentation, and the clock options they take are the ones every other input exercises.
// More than 100 alternatives are too (up to 100000 are allowed, a second each under the
// instrumentation at a low rate): the counts below it take the same paths.
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_command.h"

namespace {

// A stream buffer that takes nothing, as a file on a full disk.
class CFullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

bool LeftOut(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        if (name == "--survey" || name == "--coverage") {
            return true;
        }
        if (name == "--alternatives" && name.size() < argument.size()) {
            const std::string_view count = std::string_view(argument).substr(name.size() + 1);
            if (count.size() > 3 || (count.size() == 3 && count > "100")) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return -1;
    }
    const uint8_t flags = data[0];
    std::vector<std::string> pieces{"veltrane-calc"};
    std::string current;
    for (size_t i = 1; i < size && pieces.size() < 32; ++i) {
        if (data[i] == 0) {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    const std::string input = current;  // the last piece
    if (LeftOut(pieces)) {
        return -1;  // kept out of the corpus
    }
    std::vector<const char*> argv;
    for (const std::string& argument : pieces) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);

    std::istringstream in(input);
    std::ostringstream written;
    CFullBuffer full;
    std::ostream lost(&full);
    const bool outFails = (flags & 4) != 0;
    std::ostream& out = outFails ? lost : written;
    std::ostringstream err;
    const int status = RunCalc(static_cast<int>(pieces.size()), argv.data(),
                               {in, (flags & 1) != 0, out, err, (flags & 2) != 0});
    // A bad rate on standard input comes after the answers to the rates before it.
    const bool badInput = err.str().find("of standard input") != std::string::npos;
    if (status < 0 || status > 3 || (status == 2 && !written.str().empty() && !badInput) ||
        (status == 3 && !outFails)) {
        std::abort();
    }
    return 0;
}
