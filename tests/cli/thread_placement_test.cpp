// SPDX-License-Identifier: GPL-3.0-or-later
// A thread moved as it starts is let run on every CPU of the process again.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "cli/thread_placement.h"

namespace {

TEST(ThreadPlacementTest, LeavesEachThreadFreeToMove) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (const uint32_t started : {0u, 1u, 7u}) {
        std::atomic<bool> go{false};
        std::thread thread([&go] {
            while (!go) {
                std::this_thread::yield();
            }
        });
        SpreadNewThread(thread, started);
        cpu_set_t after;
        EXPECT_EQ(pthread_getaffinity_np(thread.native_handle(), sizeof after, &after), 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
        EXPECT_TRUE(CPU_EQUAL(&after, &allowed)) << started;  // a C macro
#pragma GCC diagnostic pop
        go = true;
        thread.join();
    }
}

}  // namespace
#endif
