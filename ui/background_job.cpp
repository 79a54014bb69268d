// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/background_job.h"

#include <QAbstractButton>
#include <QProgressBar>

CBackgroundJobBase::CBackgroundJobBase(QProgressBar* progress, QAbstractButton* cancel,
                                       QObject* parent)
    : QObject(parent), m_progress(progress), m_cancel(cancel) {
    if (m_progress != nullptr) {
        m_progress->setRange(0, 100);
        // Hidden while idle, without the row around it moving.
        QSizePolicy policy = m_progress->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_progress->setSizePolicy(policy);
        m_progress->hide();
    }
    if (m_cancel != nullptr) {
        m_cancel->setEnabled(false);
        connect(m_cancel, &QAbstractButton::clicked, this, &CBackgroundJobBase::Cancel);
    }
}

void CBackgroundJobBase::Watch(QFutureWatcherBase& watcher) {
    if (m_progress != nullptr) {
        connect(&watcher, &QFutureWatcherBase::progressValueChanged, m_progress,
                &QProgressBar::setValue);
    }
}

void CBackgroundJobBase::Cancel() {
    if (!m_running) {
        return;
    }
    CancelWork();
    m_held = false;
    EndRun();
    emit cancelled();
}

void CBackgroundJobBase::ReleaseResults() {
    m_holding = false;
    if (m_held) {
        m_held = false;
        HandOver();
    }
}

void CBackgroundJobBase::Finished() {
    if (m_holding) {
        m_held = true;
        return;
    }
    HandOver();
}

void CBackgroundJobBase::BeginRun() {
    if (m_progress != nullptr) {
        m_progress->setValue(0);
        m_progress->show();
    }
    if (m_cancel != nullptr) {
        m_cancel->setEnabled(true);
    }
    m_running = true;
    m_held = false;  // a newer request's result replaces the one kept
    emit started();
}

void CBackgroundJobBase::EndRun() {
    m_running = false;
    if (m_progress != nullptr) {
        m_progress->hide();
        m_progress->setValue(0);
    }
    if (m_cancel != nullptr) {
        m_cancel->setEnabled(false);
    }
}
