// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Setti&ngs");
constexpr char kRankBy[] = QT_TRANSLATE_NOOP("Veltrane", "Ran&k by:");
constexpr char kRankByName[] = QT_TRANSLATE_NOOP("Veltrane", "Rank settings by");
constexpr char kByDeviation[] = QT_TRANSLATE_NOOP("Veltrane", "Deviation");
constexpr char kByMargin[] = QT_TRANSLATE_NOOP("Veltrane", "Margin");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Settings for the desired rate");
constexpr char kExportName[] = "settings.csv";
constexpr char kShown[] = QT_TRANSLATE_N_NOOP("Veltrane", "%n settings for %1 baud");

}  // namespace

CSettingsPage::CSettingsPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CSettingsModel(this);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(UiText(kRankBy));
    m_rankBy = new QComboBox;
    m_rankBy->addItems({UiText(kByDeviation), UiText(kByMargin)});
    m_rankBy->setAccessibleName(UiText(kRankByName));
    label->setBuddy(m_rankBy);
    row->addWidget(label);
    row->addWidget(m_rankBy);
    row->addStretch();
    layout->addLayout(row);
    m_view = NewPageTable(m_model, UiText(kTableName));
    layout->addWidget(m_view);
    layout->addLayout(AddTable(m_view, m_model, QString::fromLatin1(kExportName)));
    connect(m_rankBy, &QComboBox::currentIndexChanged, this, &CSettingsPage::Compute);
    m_job =
        new CBackgroundJob<SettingsTable>(nullptr, nullptr, this, [this](SettingsTable&& table) {
            m_model->Show(std::move(table));
            if (m_model->CalculatorRow() >= 0) {
                m_view->selectRow(m_model->CalculatorRow());
            }
            SetStatus(UiText(kShown, m_model->rowCount()).arg(m_shownRate));
        });
}

void CSettingsPage::Show(const WorkbenchInputs& inputs) {
    m_inputs = inputs;
    Compute();
}

void CSettingsPage::Compute() {
    const WorkbenchInputs inputs = m_inputs;
    const bool byMargin = m_rankBy->currentIndex() == 1;
    m_shownRate = inputs.desiredRate;
    m_job->Start(
        [inputs, byMargin](const JobProgress&) { return CSettingsModel::Build(inputs, byMargin); });
}
