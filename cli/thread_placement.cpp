// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/thread_placement.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>

#include <vector>
#endif

#if defined(__linux__)
void SpreadNewThread(std::thread& thread, uint32_t started) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    const int here = sched_getcpu();
    std::vector<int> cpus;
    size_t own = 0;  // the starter's place among them
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {  // a C macro
            own = cpu == here ? cpus.size() : own;
            cpus.push_back(cpu);
        }
    }
    if (cpus.size() < 2) {
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[(own + 1 + started % (cpus.size() - 1)) % cpus.size()], &one);
#pragma GCC diagnostic pop
    // Moved while it waits to run, then free again: a running thread is only moved off a CPU
    // it may no longer use, so it stays where it has been put.
    if (pthread_setaffinity_np(thread.native_handle(), sizeof one, &one) == 0) {
        pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
    }
}
#else
void SpreadNewThread(std::thread&, uint32_t) {}  // left where the system starts it
#endif
