// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "service/rate_service.h"
#include "service/value_reading.h"
#include "ui/far_end_choice.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Link &with Far End");
constexpr char kCrystal[] = QT_TRANSLATE_NOOP("Veltrane", "T&his end's crystal (Hz):");
constexpr char kCrystalName[] = QT_TRANSLATE_NOOP("Veltrane", "This end's crystal in Hz");
constexpr char kProblemName[] = QT_TRANSLATE_NOOP("Veltrane", "Link page problem");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Both ends at the standard rates");
constexpr char kApply[] = QT_TRANSLATE_NOOP("Veltrane", "A&pply Crystal");
constexpr char kExportName[] = "link.csv";
constexpr char kOutOfRange[] =
    QT_TRANSLATE_NOOP("Veltrane", "this end's clock is out of range with this crystal");
constexpr char kApplied[] = QT_TRANSLATE_NOOP(
    "Veltrane", "Crystal %1 Hz put into the calculator, which calculated with it");

}  // namespace

CLinkPage::CLinkPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CStandardRatesModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Sorting compares what the model returns for Qt::UserRole instead of the displayed text, so
    // the order does not depend on how a cell is written.
    m_sorted->setSortRole(Qt::UserRole);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_farEnd = new CFarEndChoice(*form, this);
    m_crystal = new CValueEdit;
    m_crystal->setAccessibleName(UiText(kCrystalName));
    auto* crystalLabel = new QLabel(UiText(kCrystal));
    crystalLabel->setBuddy(m_crystal);
    form->addRow(crystalLabel, m_crystal);
    layout->addLayout(form);
    m_problem = new CMessageLabel;
    m_problem->setAccessibleName(UiText(kProblemName));
    layout->addWidget(m_problem);

    m_view = NewPageTable(m_sorted, UiText(kTableName));
    m_view->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current column. Column -1 takes that back, so
    // the rows stand in the model's own order until a header is clicked.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    layout->addWidget(m_view, 1);
    QHBoxLayout* buttons = AddTable(m_view, m_model, QString::fromLatin1(kExportName));
    m_apply = new QPushButton(UiText(kApply));
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this, &CLinkPage::Apply);
    connect(m_farEnd, &CFarEndChoice::changed, this, &CLinkPage::Recompute);
    connect(m_crystal, &QLineEdit::textChanged, this, &CLinkPage::Recompute);
    m_job = new CBackgroundJob<StandardRatesTable>(
        nullptr, nullptr, this,
        [this](StandardRatesTable&& table) { m_model->Show(std::move(table)); });
}

QComboBox* CLinkPage::KindBox() const {
    return m_farEnd->KindBox();
}

QLineEdit* CLinkPage::ClockBox() const {
    return m_farEnd->ClockBox();
}

// The crystal box is filled from the configuration on the first call alone; later calls replace
// m_inputs but leave what the user typed here.
void CLinkPage::Show(const WorkbenchInputs& inputs) {
    m_inputs = inputs;
    if (!m_shown) {
        m_shown = true;
        // Setting the text would emit textChanged and so run Recompute a second time, besides the
        // call below.
        const QSignalBlocker quiet(m_crystal);
        m_crystal->setText(QString::number(inputs.crystalHz));
    }
    Recompute();
}

// Starts from a copy of the configuration last shown and lays the page's far end and crystal over
// it. The far end is read first, so when both boxes are wrong its reason is the one in why.
std::optional<WorkbenchInputs> CLinkPage::ReadInputs(QString& why) const {
    WorkbenchInputs inputs = m_inputs;
    const std::optional<FarEndUart> farEnd = m_farEnd->Read(why);
    if (!farEnd) {
        return std::nullopt;
    }
    // The upper limit is what makes the narrowing cast below lossless; 0 is refused here too.
    const std::optional<int64_t> crystal =
        ParseStrictDecimal(m_crystal->text().toStdString(), 1, UINT32_MAX);
    if (!crystal) {
        why = NamedProblem(UiText(kCrystalName),
                           UiText(kRefused).arg(m_crystal->text(), UiText(kRateValues)));
        return std::nullopt;
    }
    inputs.crystalHz = static_cast<uint32_t>(*crystal);
    if (!IsClockInExactDomain(inputs.crystalHz, inputs.clockScale, inputs.maxBaud)) {
        why = NamedProblem(UiText(kCrystalName), UiText(kOutOfRange));
        return std::nullopt;
    }
    // The far end is given by its UART on this page, so a ppm value that came with the
    // configuration is cleared.
    inputs.link.farEndPpm.reset();
    inputs.link.farEndUart = farEnd;
    return inputs;
}

// Before the first Show no input is read: why stays empty, so no problem is displayed, but the
// Apply button is disabled. On refused input it returns before starting a job and leaves the
// model's rows alone.
void CLinkPage::Recompute() {
    QString why;
    const std::optional<WorkbenchInputs> inputs = m_shown ? ReadInputs(why) : std::nullopt;
    m_problem->SetMessage(why);
    SetPageProblem(why);
    m_apply->setEnabled(inputs.has_value());
    if (!inputs) {
        return;
    }
    // The job owns a copy of the inputs, so a later Show or edit cannot change them while it
    // computes.
    m_job->Start(
        [inputs = *inputs](const JobProgress&) { return CStandardRatesModel::Build(inputs); });
}

void CLinkPage::Apply() {
    QString why;
    const std::optional<WorkbenchInputs> inputs = ReadInputs(why);
    if (!inputs) {
        m_problem->SetMessage(why);
        return;
    }
    // Emitted before the status is set, so directly connected receivers have already run when the
    // message says that the calculator used the crystal.
    emit crystalApplied(inputs->crystalHz);
    SetStatus(UiText(kApplied).arg(inputs->crystalHz));
}
