// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standard_rates_page.h"

#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "S&tandard Rates");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Standard rates");
constexpr char kExportName[] = "standard-rates.csv";
constexpr char kShown[] = QT_TRANSLATE_N_NOOP("Veltrane", "%n rates at %1 Hz");

}  // namespace

CStandardRatesPage::CStandardRatesPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CStandardRatesModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Sorting compares the model's UserRole values instead of the displayed texts; compared as
    // text, 115200 would come before 9600.
    m_sorted->setSortRole(Qt::UserRole);
    m_view = NewPageTable(m_sorted, UiText(kTableName));
    m_view->setSortingEnabled(true);
    // Column -1 means unsorted: the rows keep the model's order until a header is clicked. It has
    // to follow setSortingEnabled, which itself sorts at once by the header's current column.
    m_view->sortByColumn(-1, Qt::AscendingOrder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(AddTable(m_view, m_model, QString::fromLatin1(kExportName)));
    m_job = new CBackgroundJob<StandardRatesTable>(
        nullptr, nullptr, this, [this](StandardRatesTable&& table) {
            m_model->Show(std::move(table));
            SetStatus(UiText(kShown, m_model->rowCount()).arg(m_clock));
        });
}

void CStandardRatesPage::Show(const WorkbenchInputs& inputs) {
    // Kept for the status text, which is written only when the result arrives.
    m_clock = inputs.Clock();
    // The job gets its own copy of the inputs, since the caller's reference need not outlive this
    // call.
    m_job->Start([inputs](const JobProgress&) { return CStandardRatesModel::Build(inputs); });
}
