// SPDX-License-Identifier: GPL-3.0-or-later
// The shared threads: each job's workers, threads started once, callers side by side.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "service/thread_pool.h"

namespace {

constexpr uint32_t kItems = 2000;

// A job as the counts make one: items shared out as the workers come, each worker once.
struct SharedJob {
    std::atomic<uint32_t> next{0};
    std::atomic<uint64_t> sum{0};
    std::array<std::atomic<uint32_t>, 8> runs{};

    void operator()(uint32_t worker) {
        ++runs.at(worker);
        for (uint32_t item = next++; item < kItems; item = next++) {
            sum += item;
        }
    }
    static uint64_t ExpectedSum() { return uint64_t{kItems} * (kItems - 1) / 2; }
};

std::vector<uint32_t> g_placed;
void RecordPlacement(std::thread&, uint32_t started) {
    g_placed.push_back(started);
}

TEST(ThreadPoolTest, RunsEachWorkerOnceBelowTheThreads) {
    CThreadPool pool;
    for (const uint32_t threads : {0u, 1u, 2u, 5u}) {
        SharedJob job;
        pool.Run(threads, [&job](uint32_t worker) { job(worker); });
        EXPECT_EQ(job.sum, SharedJob::ExpectedSum()) << threads;
        EXPECT_EQ(job.runs[0], 1u) << threads;
        for (uint32_t worker = 1; worker < job.runs.size(); ++worker) {
            EXPECT_LE(job.runs[worker], worker < threads ? 1u : 0u) << threads << " " << worker;
        }
    }
}

// Threads are started once, each placed as it starts; a job needing fewer starts none.
TEST(ThreadPoolTest, StartsItsThreadsOnce) {
    g_placed.clear();
    g_placeNewThread = RecordPlacement;
    {
        CThreadPool pool;
        for (const uint32_t threads : {3u, 3u, 2u, 4u}) {
            SharedJob job;
            pool.Run(threads, [&job](uint32_t worker) { job(worker); });
            EXPECT_EQ(job.sum, SharedJob::ExpectedSum()) << threads;
        }
    }
    g_placeNewThread = nullptr;
    EXPECT_EQ(g_placed, (std::vector<uint32_t>{0, 1, 2}));
}

// Callers on several threads at once, and a job that runs one of its own (as the coverage
// counts do), all get their work done.
TEST(ThreadPoolTest, ServesCallersSideBySide) {
    CThreadPool pool;
    std::atomic<uint32_t> wrong{0};
    const auto call = [&pool, &wrong] {
        for (int round = 0; round < 50; ++round) {
            SharedJob inner;
            pool.Run(2, [&pool, &inner](uint32_t worker) {
                if (worker == 0) {
                    pool.Run(3, [&inner](uint32_t w) { inner(w); });
                }
            });
            SharedJob job;
            pool.Run(4, [&job](uint32_t worker) { job(worker); });
            wrong += job.sum != SharedJob::ExpectedSum() ? 1 : 0;
            wrong += inner.sum != SharedJob::ExpectedSum() ? 1 : 0;
        }
    };
    std::thread other(call);
    call();
    other.join();
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
