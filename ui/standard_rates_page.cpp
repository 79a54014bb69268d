// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standard_rates_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/export_file.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "S&tandard Rates");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Standard rates");
constexpr char kCopy[] = QT_TRANSLATE_NOOP("Veltrane", "&Copy Rows");
constexpr char kExport[] = QT_TRANSLATE_NOOP("Veltrane", "E&xport CSV...");
constexpr char kExportCaption[] = QT_TRANSLATE_NOOP("Veltrane", "Export CSV");
constexpr char kExportName[] = "standard-rates.csv";
constexpr char kExportFilter[] = QT_TRANSLATE_NOOP("Veltrane", "CSV files (*.csv)");
constexpr char kShown[] = QT_TRANSLATE_NOOP("Veltrane", "%1 rates at %2 Hz");

}  // namespace

CStandardRatesPage::CStandardRatesPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CStandardRatesModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(Qt::UserRole);
    m_view = NewPageTable(m_sorted, UiText(kTableName));
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(UiText(kCopy));
    auto* exportCsv = new QPushButton(UiText(kExport));
    buttons->addWidget(copy);
    buttons->addWidget(exportCsv);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(copy, &QPushButton::clicked, this, &CStandardRatesPage::CopyRows);
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_view);
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &CStandardRatesPage::CopyRows);
    connect(exportCsv, &QPushButton::clicked, this, [this] {
        const QString name = AskExportFileName(this, UiText(kExportCaption), UiText(kExportName),
                                               UiText(kExportFilter));
        if (!name.isEmpty()) {
            ExportCsv(name);
        }
    });
    m_job = new CBackgroundJob<StandardRatesTable>(
        nullptr, nullptr, this, [this](StandardRatesTable&& table) {
            m_model->Show(std::move(table));
            SetStatus(UiText(kShown).arg(m_model->rowCount()).arg(m_clock));
        });
}

void CStandardRatesPage::Show(const WorkbenchInputs& inputs) {
    m_clock = inputs.Clock();
    m_job->Start([inputs](const JobProgress&) { return CStandardRatesModel::Build(inputs); });
}

void CStandardRatesPage::CopyRows() {
    CopyShownRows(*m_view);
}

bool CStandardRatesPage::ExportCsv(const QString& fileName) {
    return ExportTableCsv(*m_model, fileName);
}
