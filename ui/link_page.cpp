// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/link_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "service/far_end.h"
#include "service/rate_service.h"
#include "service/value_reading.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Link &with Far End");
constexpr char kKind[] = QT_TRANSLATE_NOOP("Veltrane", "Far end &UART:");
constexpr char kKindName[] = QT_TRANSLATE_NOOP("Veltrane", "Far end's rate generator");
constexpr char kClock[] = QT_TRANSLATE_NOOP("Veltrane", "Far end cl&ock (Hz):");
constexpr char kClockName[] = QT_TRANSLATE_NOOP("Veltrane", "Far end's clock in Hz");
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

struct KindChoice {
    FarEndKind kind;
    const char* text;  // the kind's name and formula
};
constexpr KindChoice kKinds[] = {
    {FarEndKind::Plain16, QT_TRANSLATE_NOOP("Veltrane", "16x: clock / (16 D)")},
    {FarEndKind::Plain8, QT_TRANSLATE_NOOP("Veltrane", "8x: clock / (8 D)")},
    {FarEndKind::Fraction16, QT_TRANSLATE_NOOP("Veltrane", "16x-frac: clock / (16 (D + F / 16))")},
    {FarEndKind::Oversampled, QT_TRANSLATE_NOOP("Veltrane", "osr: clock / (OSR x SBR)")},
    {FarEndKind::Uart950, QT_TRANSLATE_NOOP("Veltrane", "950: a 950-type UART")},
};
constexpr char kDefaultClock[] = "16000000";

}  // namespace

CLinkPage::CLinkPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CStandardRatesModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(Qt::UserRole);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kind = new QComboBox;
    m_kind->setAccessibleName(UiText(kKindName));
    for (const KindChoice& choice : kKinds) {
        m_kind->addItem(UiText(choice.text), static_cast<int>(choice.kind));
    }
    m_clock = new CValueEdit(QString::fromLatin1(kDefaultClock));
    m_clock->setAccessibleName(UiText(kClockName));
    m_crystal = new CValueEdit;
    m_crystal->setAccessibleName(UiText(kCrystalName));
    const auto addRow = [form](const char* label, QWidget* field) {
        auto* text = new QLabel(UiText(label));
        text->setBuddy(field);
        form->addRow(text, field);
    };
    addRow(kKind, m_kind);
    addRow(kClock, m_clock);
    addRow(kCrystal, m_crystal);
    layout->addLayout(form);
    m_problem = new CMessageLabel;
    m_problem->setAccessibleName(UiText(kProblemName));
    layout->addWidget(m_problem);

    m_view = NewPageTable(m_sorted, UiText(kTableName));
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    layout->addWidget(m_view, 1);
    QHBoxLayout* buttons = AddTable(m_view, m_model, QString::fromLatin1(kExportName));
    m_apply = new QPushButton(UiText(kApply));
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this, &CLinkPage::Apply);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CLinkPage::Recompute);
    connect(m_clock, &QLineEdit::textChanged, this, &CLinkPage::Recompute);
    connect(m_crystal, &QLineEdit::textChanged, this, &CLinkPage::Recompute);
    m_job = new CBackgroundJob<StandardRatesTable>(
        nullptr, nullptr, this,
        [this](StandardRatesTable&& table) { m_model->Show(std::move(table)); });
}

void CLinkPage::Show(const WorkbenchInputs& inputs) {
    m_inputs = inputs;
    if (!m_shown) {
        m_shown = true;
        const QSignalBlocker quiet(m_crystal);
        m_crystal->setText(QString::number(inputs.crystalHz));
    }
    Recompute();
}

std::optional<WorkbenchInputs> CLinkPage::ReadInputs(QString& why) const {
    WorkbenchInputs inputs = m_inputs;
    const std::string clockText = m_clock->text().toStdString();
    const std::optional<int64_t> clock = ParseStrictDecimal(clockText, 1, UINT32_MAX);
    if (!clock) {
        why = NamedProblem(UiText(kClockName),
                           UiText(kRefused).arg(m_clock->text(), UiText(kRateValues)));
        return std::nullopt;
    }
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
    inputs.link.farEndPpm.reset();
    inputs.link.farEndUart = FarEndUart{static_cast<FarEndKind>(m_kind->currentData().toInt()),
                                        static_cast<uint32_t>(*clock)};
    return inputs;
}

void CLinkPage::Recompute() {
    QString why;
    const std::optional<WorkbenchInputs> inputs = m_shown ? ReadInputs(why) : std::nullopt;
    m_problem->SetMessage(why);
    SetPageProblem(why);
    m_apply->setEnabled(inputs.has_value());
    if (!inputs) {
        return;
    }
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
    emit crystalApplied(inputs->crystalHz);
    SetStatus(UiText(kApplied).arg(inputs->crystalHz));
}
