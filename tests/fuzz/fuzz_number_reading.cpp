// SPDX-License-Identifier: GPL-3.0-or-later
// The window's number reading on arbitrary bytes, against the C library's strtoll: the same
// blanks, one sign, decimal digits up to the first other character (a NUL ends the text), and a
// value outside the signed 32-bit range refused.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "ui/number_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> value = ReadDialogNumber(text);

    errno = 0;
    const long long expected = std::strtoll(text.c_str(), nullptr, 10);
    const bool inRange = errno != ERANGE && expected >= INT32_MIN && expected <= INT32_MAX;
    if (value.has_value() != inRange || (inRange && *value != expected)) {
        std::abort();
    }
    return 0;
}
