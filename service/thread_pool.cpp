// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/thread_pool.h"

#include <algorithm>
#include <system_error>

ThreadPlacement g_placeNewThread = nullptr;

namespace {

// No count is split finer than this; a build without threads splits none.
[[maybe_unused]] constexpr uint32_t kMostThreads = 64;

}  // namespace

CThreadPool::~CThreadPool() {
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void CThreadPool::Run(uint32_t threads, const std::function<void(uint32_t)>& job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // WebAssembly without threads (the page's module) starts none: the calling thread is the
    // one worker, and the pool's code, 2 KB of the compressed module, stays out of it.
    static_cast<void>(threads);
    job(0);
#else
    const uint32_t helpers = std::clamp(threads, 1u, kMostThreads) - 1;
    if (helpers == 0) {
        job(0);
        return;
    }
    Batch batch{&job, helpers, 1, 0};
    {
        const std::lock_guard lock(m_lock);
        // Threads are started once, as many as a job has wanted beyond those idle.
        while (m_idle < helpers && m_threads.size() < kMostThreads - 1) {
            try {
                m_threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;  // fewer helpers share the job
            }
            if (g_placeNewThread != nullptr) {
                g_placeNewThread(m_threads.back(), static_cast<uint32_t>(m_threads.size() - 1));
            }
            ++m_idle;
        }
        m_batches.push_back(&batch);
    }
    for (uint32_t i = 0; i < helpers; ++i) {
        m_work.notify_one();
    }
    job(0);
    std::unique_lock lock(m_lock);
    // Done: the work is shared out, so a helper yet to come would find none.
    const auto waiting = std::find(m_batches.begin(), m_batches.end(), &batch);
    if (waiting != m_batches.end()) {
        m_batches.erase(waiting);
    }
    m_done.wait(lock, [&batch] { return batch.running == 0; });
#endif
}

void CThreadPool::Serve() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_work.wait(lock, [this] { return m_closing || !m_batches.empty(); });
        if (m_closing) {
            return;
        }
        Batch& batch = *m_batches.front();
        const uint32_t worker = batch.next++;
        if (--batch.wanted == 0) {
            m_batches.pop_front();
        }
        ++batch.running;
        --m_idle;
        lock.unlock();
        (*batch.job)(worker);
        lock.lock();
        ++m_idle;
        if (--batch.running == 0) {
            m_done.notify_all();
        }
    }
}

CThreadPool& SharedThreadPool() {
    static CThreadPool* const pool = new CThreadPool;
    return *pool;
}
