// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/available_cpus.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <bit>
#elif defined(__linux__)
#include <sched.h>
#else
#include <thread>
#endif

// Counts the CPUs in the affinity mask on Windows and Linux and the hardware threads elsewhere; a
// failed query or a count of 0 gives 1, so the caller can use the result as a number of threads
// without a check.
uint32_t AvailableCpus() {
#if defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) {
        return 1;
    }
    const int count = std::popcount(static_cast<uint64_t>(process));
#elif defined(__linux__)
    cpu_set_t cpus;
    // 0 stands for the calling thread.
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 1;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
    const int count = CPU_COUNT(&cpus);  // a C macro
#pragma GCC diagnostic pop
#else
    const auto count = static_cast<int>(std::thread::hardware_concurrency());  // 0: unknown
#endif
    return count > 1 ? static_cast<uint32_t>(count) : 1;
}
