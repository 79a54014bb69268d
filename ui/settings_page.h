// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings page: every setting the registers allow for the desired rate, ranked by
// deviation or by margin, with the calculator's own choice marked and selected; against the
// window's far end, or a far-end UART chosen here.
#pragma once

#include "ui/background_job.h"
#include "ui/workbench_page.h"

class CFarEndChoice;
class QComboBox;
class QTableView;

class CSettingsPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CSettingsPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    CSettingsModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    CFarEndChoice* FarEnd() const { return m_farEnd; }
    // What the running or last computation is for: the window's inputs with the far end
    // chosen here.
    const WorkbenchInputs& ShownInputs() const { return m_shownInputs; }
    bool IsComputing() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }

private:
    void Compute();

    WorkbenchInputs m_inputs;
    WorkbenchInputs m_shownInputs;
    CSettingsModel* m_model = nullptr;
    QComboBox* m_rankBy = nullptr;
    CFarEndChoice* m_farEnd = nullptr;
    CMessageLabel* m_problem = nullptr;
    QTableView* m_view = nullptr;
    CBackgroundJob<SettingsTable>* m_job = nullptr;
};
