// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings page: every setting the registers allow for the desired rate, ranked by
// deviation or by margin, with the calculator's own choice marked and selected.
#pragma once

#include "ui/background_job.h"
#include "ui/workbench_page.h"

class QComboBox;
class QTableView;

class CSettingsPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CSettingsPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    CSettingsModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    bool IsComputing() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }

private:
    void Compute();

    WorkbenchInputs m_inputs;
    uint32_t m_shownRate = 0;  // of the running or last computation
    CSettingsModel* m_model = nullptr;
    QComboBox* m_rankBy = nullptr;
    QTableView* m_view = nullptr;
    CBackgroundJob<SettingsTable>* m_job = nullptr;
};
