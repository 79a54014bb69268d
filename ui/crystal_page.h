// SPDX-License-Identifier: GPL-3.0-or-later
// The Crystal Finder page: ranks the crystal catalogue for a list of rates on a worker, and
// puts the chosen crystal into the calculator.
#pragma once

#include <vector>

#include "ui/background_job.h"
#include "ui/workbench_page.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// A ranking with the number of rates it was made for.
struct CrystalRanking {
    std::vector<CrystalScore> scores;
    size_t rateCount = 0;
};

class CCrystalPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CCrystalPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    CCrystalModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QLineEdit* RatesBox() const { return m_rates; }
    QPushButton* ApplyButton() const { return m_apply; }
    bool IsRunning() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }
    void Find();
    void Cancel();
    void Apply();

signals:
    void crystalApplied(uint32_t crystalHz);

private:
    // The rates in the box, or nullopt with the reason in why.
    std::optional<std::vector<uint32_t>> ReadRates(QString& why) const;
    void ShowRateCount();
    void EnableApply();

    WorkbenchInputs m_inputs;
    WorkbenchInputs m_searched;  // of the running search
    WorkbenchInputs m_ranked;    // of the ranking shown
    CValueEdit* m_rates = nullptr;
    CMessageLabel* m_rateCount = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_apply = nullptr;
    CCrystalModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    CBackgroundJob<CrystalRanking>* m_job = nullptr;
};
