// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standard_rates_page.h"

#include <QClipboard>
#include <QGuiApplication>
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
constexpr char kCopied[] = QT_TRANSLATE_NOOP("Veltrane", "Copied %1 rows");
constexpr char kWrote[] = QT_TRANSLATE_NOOP("Veltrane", "Wrote %1");
constexpr char kNotWritten[] =
    QT_TRANSLATE_NOOP("Veltrane", "Could not write %1: %2; any old file is kept");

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
    std::vector<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        for (int row = 0; row < m_sorted->rowCount(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());  // the order shown, after sorting
    const auto line = [this](const std::function<QString(int)>& cell) {
        QStringList cells;
        for (int column = 0; column < m_sorted->columnCount(); ++column) {
            cells << cell(column);
        }
        return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text = line([this](int column) {
        return m_sorted->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    });
    for (const int row : rows) {
        text += line([this, row](int column) {
            return m_sorted->index(row, column).data(Qt::DisplayRole).toString();
        });
    }
    QGuiApplication::clipboard()->setText(text);
    SetStatus(UiText(kCopied).arg(rows.size()));
}

bool CStandardRatesPage::ExportCsv(const QString& fileName) {
    const QByteArray csv = m_model->ToText({}, QLatin1Char(',')).toUtf8();
    QString why;
    if (!WriteWholeFile(fileName, csv, why)) {
        SetStatus(UiText(kNotWritten).arg(fileName, why));
        return false;
    }
    SetStatus(UiText(kWrote).arg(fileName));
    return true;
}
