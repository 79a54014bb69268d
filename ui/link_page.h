// SPDX-License-Identifier: GPL-3.0-or-later
// The Link page: a far-end UART by its kind and clock, and the pair's table over the standard
// rates, the far end's own setting beside this end's tuned to it; rows copied or exported as
// the other pages do, and this end's crystal put into the calculator.
#pragma once

#include "ui/background_job.h"
#include "ui/workbench_page.h"

class CFarEndChoice;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

class CLinkPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CLinkPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    CStandardRatesModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QComboBox* KindBox() const;
    QLineEdit* ClockBox() const;
    QLineEdit* CrystalBox() const { return m_crystal; }
    QPushButton* ApplyButton() const { return m_apply; }
    bool IsComputing() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }

    void Apply();
    // The page's own values over the configuration: nullopt with the reason in why.
    std::optional<WorkbenchInputs> ReadInputs(QString& why) const;

signals:
    void crystalApplied(uint32_t crystalHz);

private:
    void Recompute();

    WorkbenchInputs m_inputs;
    bool m_shown = false;
    CFarEndChoice* m_farEnd = nullptr;
    CValueEdit* m_crystal = nullptr;
    CMessageLabel* m_problem = nullptr;
    QPushButton* m_apply = nullptr;
    CStandardRatesModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_view = nullptr;
    CBackgroundJob<StandardRatesTable>* m_job = nullptr;
};
