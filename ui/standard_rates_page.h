// SPDX-License-Identifier: GPL-3.0-or-later
// The Standard Rates page: every standard rate at the clock with the calculator's answer and
// the chip's best, sortable; rows copied as shown or exported as CSV.
#pragma once

#include "ui/background_job.h"
#include "ui/workbench_page.h"

class QSortFilterProxyModel;
class QTableView;

class CStandardRatesPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CStandardRatesPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    CStandardRatesModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    bool IsComputing() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }

private:
    CStandardRatesModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_view = nullptr;
    uint32_t m_clock = 0;  // of the running or last computation
    CBackgroundJob<StandardRatesTable>* m_job = nullptr;
};
