// SPDX-License-Identifier: GPL-3.0-or-later
// Threads started once and shared by the long counts (the survey's, the coverage's, the crystal
// ranking's), so that a count pays no thread start, and placed where the front end says.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Where a thread the pool has just started should run, told on the thread that started it with
// how many the pool started before it. The core makes no platform call: the front end may set
// one (nothing moves a thread until it does).
using ThreadPlacement = void (*)(std::thread& thread, uint32_t started);
extern ThreadPlacement g_placeNewThread;

class CThreadPool {
public:
    CThreadPool() = default;
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;
    ~CThreadPool();

    // Runs job(worker) on the calling thread as worker 0 and on up to threads - 1 of the pool's
    // threads at once, numbered from 1, and returns when each has returned. A thread busy with
    // another caller's job, or one that would not start, leaves fewer workers: job shares its
    // work out as the workers come, so that its result does not depend on how many there are.
    // A worker that comes once worker 0 is done is not given the job. Several callers may run
    // jobs at once; job must not throw.
    void Run(uint32_t threads, const std::function<void(uint32_t)>& job);

private:
    struct Batch {
        const std::function<void(uint32_t)>* job;
        uint32_t wanted;   // helpers still to come
        uint32_t next;     // the next helper's number
        uint32_t running;  // helpers inside the job
    };

    void Serve();

    std::mutex m_lock;
    std::condition_variable m_work;  // a batch wants helpers, or the pool closes
    std::condition_variable m_done;  // a helper has left its batch
    std::deque<Batch*> m_batches;    // those that still want helpers, oldest first
    std::vector<std::thread> m_threads;
    uint32_t m_idle = 0;
    bool m_closing = false;
};

// The pool that the survey's counts, the coverage counts and the crystal ranking share. It is
// never destroyed, so that a count still running on another thread at exit may go on using it.
CThreadPool& SharedThreadPool();
