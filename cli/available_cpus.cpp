// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/available_cpus.h"

#include <sched.h>

uint32_t AvailableCpus() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 1;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
    const int count = CPU_COUNT(&cpus);  // a C macro
#pragma GCC diagnostic pop
    return count > 1 ? static_cast<uint32_t>(count) : 1;
}
