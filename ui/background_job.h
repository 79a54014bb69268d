// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a workbench page computes: a piece of work on a worker thread, its progress in
// the page's progress bar, a Cancel button that is enabled only while it runs, and its result
// handed to the page on the window's thread. A newer request cancels the older one; an idle
// job shows no progress. A result may be held back for a while (the window's first paint
// comes first), the job running until it is handed over. Destroying the job waits for every
// worker it started.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QtConcurrent>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QProgressBar;

// Told how far the work is (done of total); returning false stops it.
using JobProgress = std::function<bool(size_t done, size_t total)>;

class CBackgroundJobBase : public QObject {
    Q_OBJECT

public:
    // progress and cancel may be null: a job too short to show either.
    CBackgroundJobBase(QProgressBar* progress, QAbstractButton* cancel, QObject* parent);

    bool IsRunning() const { return m_running; }
    // Stops the running work, if any: its result is dropped.
    void Cancel();
    // Keeps the results that come from now on until ReleaseResults, which hands over the
    // last one kept.
    void HoldResults() { m_holding = true; }
    void ReleaseResults();

signals:
    void started();
    void cancelled();  // by Cancel() or the Cancel button, not by a newer request
    void succeeded();  // after the result was handed over

protected:
    void Watch(QFutureWatcherBase& watcher);
    void BeginRun();
    void EndRun();
    // The finished work's result to the page, now or, while results are held, on release.
    void Finished();
    virtual void CancelWork() = 0;
    virtual void HandOver() = 0;

private:
    QProgressBar* m_progress;
    QAbstractButton* m_cancel;
    bool m_running = false;
    bool m_holding = false;
    bool m_held = false;  // a finished result waits for the release
};

template <typename Result>
class CBackgroundJob final : public CBackgroundJobBase {
public:
    using Work = std::function<Result(const JobProgress& progress)>;
    using Done = std::function<void(Result&& result)>;

    CBackgroundJob(QProgressBar* progress, QAbstractButton* cancel, QObject* parent, Done done)
        : CBackgroundJobBase(progress, cancel, parent), m_done(std::move(done)) {
        Watch(m_watcher);
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
            if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0) {
                return;  // Cancel() has shown the idle state already
            }
            Finished();
        });
    }

    ~CBackgroundJob() override {
        m_watcher.cancel();
        m_watcher.waitForFinished();
        for (QFuture<Result>& older : m_older) {
            older.waitForFinished();
        }
    }

    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;

    // Starts work, cancelling the work still running. work gets a copy of what it needs and
    // must not touch any widget.
    void Start(Work work) {
        std::erase_if(m_older, [](const QFuture<Result>& older) { return older.isFinished(); });
        if (m_watcher.isRunning()) {
            m_watcher.cancel();
            m_older.push_back(m_watcher.future());
        }
        QFuture<Result> future = QtConcurrent::run([work = std::move(work)](
                                                       QPromise<Result>& promise) {
            promise.setProgressRange(0, 100);
            Result result = work([&promise](size_t done, size_t total) {
                promise.setProgressValue(total == 0 ? 100 : static_cast<int>(done * 100 / total));
                return !promise.isCanceled();
            });
            if (!promise.isCanceled()) {
                promise.addResult(std::move(result));
            }
        });
        BeginRun();
        m_watcher.setFuture(future);
    }

    // Waits for the running work and hands its result over, held or not (for tests and the
    // screenshots).
    void WaitForResult() {
        m_watcher.waitForFinished();
        ReleaseResults();
        QCoreApplication::sendPostedEvents(&m_watcher);
    }

private:
    void CancelWork() override {
        m_watcher.cancel();
        m_older.push_back(m_watcher.future());
    }

    void HandOver() override {
        Result result = m_watcher.result();
        EndRun();
        m_done(std::move(result));
        emit succeeded();
    }

    QFutureWatcher<Result> m_watcher;
    std::vector<QFuture<Result>> m_older;  // cancelled, perhaps still on a worker
    Done m_done;
};
