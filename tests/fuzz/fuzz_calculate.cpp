// SPDX-License-Identifier: GPL-3.0-or-later
// The whole Calculate below the window on arbitrary box texts and search bounds: one of the
// messages, or a result whose invariants hold, the same every time it is asked.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "tests/ui/calculate_invariants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CreateUart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint32_t bounds[] = {15000000, 18000000, input.ConsumeIntegral<uint32_t>()};
    g_maxBaud = bounds[input.ConsumeIntegralInRange<size_t>(0, 2)];
    const std::string desired = input.ConsumeRandomLengthString(64);
    const std::string crystal = input.ConsumeRandomLengthString(64);
    const std::string scale = input.ConsumeRemainingBytesAsString();
    if (!CheckCalculateInvariants(desired, crystal, scale).empty()) {
        std::abort();
    }
    return 0;
}
