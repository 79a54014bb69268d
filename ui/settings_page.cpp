// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/far_end_choice.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Setti&ngs");
constexpr char kRankBy[] = QT_TRANSLATE_NOOP("Veltrane", "Ran&k by:");
constexpr char kRankByName[] = QT_TRANSLATE_NOOP("Veltrane", "Rank settings by");
constexpr char kByDeviation[] = QT_TRANSLATE_NOOP("Veltrane", "Deviation");
constexpr char kByMargin[] = QT_TRANSLATE_NOOP("Veltrane", "Margin");
constexpr char kProblemName[] = QT_TRANSLATE_NOOP("Veltrane", "Settings page problem");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Settings for the desired rate");
constexpr char kExportName[] = "settings.csv";
// UiText fills %n with the row count first; arg() then puts the rate in %1.
constexpr char kShown[] = QT_TRANSLATE_N_NOOP("Veltrane", "%n settings for %1 baud");

}  // namespace

CSettingsPage::CSettingsPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CSettingsModel(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* label = new QLabel(UiText(kRankBy));
    m_rankBy = new QComboBox;
    m_rankBy->addItems({UiText(kByDeviation), UiText(kByMargin)});
    m_rankBy->setAccessibleName(UiText(kRankByName));
    label->setBuddy(m_rankBy);
    form->addRow(label, m_rankBy);
    m_farEnd = new CFarEndChoice(*form, this, true);
    layout->addLayout(form);
    m_problem = new CMessageLabel;
    m_problem->setAccessibleName(UiText(kProblemName));
    layout->addWidget(m_problem);
    m_view = NewPageTable(m_model, UiText(kTableName));
    layout->addWidget(m_view);
    layout->addLayout(AddTable(m_view, m_model, QString::fromLatin1(kExportName)));
    // Connected only after the box is filled: adding the first item moves the current index from
    // -1 to 0, which would otherwise call Compute while m_job is still null.
    connect(m_rankBy, &QComboBox::currentIndexChanged, this, &CSettingsPage::Compute);
    connect(m_farEnd, &CFarEndChoice::changed, this, &CSettingsPage::Compute);
    m_job =
        new CBackgroundJob<SettingsTable>(nullptr, nullptr, this, [this](SettingsTable&& table) {
            m_model->Show(std::move(table));
            // A negative row means the table has no row for the calculator's choice; nothing is
            // selected then.
            if (m_model->CalculatorRow() >= 0) {
                m_view->selectRow(m_model->CalculatorRow());
            }
            SetStatus(UiText(kShown, m_model->rowCount()).arg(m_shownInputs.desiredRate));
        });
}

// The window's inputs are kept untouched, so that a change of ranking or far end can compute again
// from them without the window's help.
void CSettingsPage::Show(const WorkbenchInputs& inputs) {
    m_inputs = inputs;
    Compute();
}

void CSettingsPage::Compute() {
    // A far-end UART chosen here takes the place of the window's far end, as on the Link page.
    WorkbenchInputs inputs = m_inputs;
    QString why;
    const std::optional<FarEndUart> farEnd =
        m_farEnd->IsChosen() ? m_farEnd->Read(why) : std::nullopt;
    // Set on success too: an empty text takes away the message of an earlier failed read.
    m_problem->SetMessage(why);
    SetPageProblem(why);
    // With a problem no job is started and m_shownInputs stays as it was, still matching the last
    // computation started.
    if (!why.isEmpty()) {
        return;
    }
    if (farEnd) {
        // The chosen UART replaces a far end given in ppm, so the copied inputs never carry both;
        // m_inputs keeps the window's own for when the choice is taken back.
        inputs.link.farEndPpm.reset();
        inputs.link.farEndUart = farEnd;
    }
    // Index 1 is Margin by the order of addItems in the constructor; the two must change together.
    const bool byMargin = m_rankBy->currentIndex() == 1;
    // Stored before the start because the result handler takes the rate in the status text from
    // it.
    m_shownInputs = inputs;
    m_job->Start(
        [inputs, byMargin](const JobProgress&) { return CSettingsModel::Build(inputs, byMargin); });
}
