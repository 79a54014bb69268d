// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/far_end_choice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "service/value_reading.h"
#include "ui/workbench_page.h"

namespace {

// The choice's texts.
constexpr char kKind[] = QT_TRANSLATE_NOOP("Veltrane", "Far end &UART:");
constexpr char kKindName[] = QT_TRANSLATE_NOOP("Veltrane", "Far end's rate generator");
constexpr char kClock[] = QT_TRANSLATE_NOOP("Veltrane", "Far end cl&ock (Hz):");
// The accessible names carry no mnemonic, unlike the row labels; this one also names the field in
// the refusal that Read() gives.
constexpr char kClockName[] = QT_TRANSLATE_NOOP("Veltrane", "Far end's clock in Hz");
constexpr char kNone[] = QT_TRANSLATE_NOOP("Veltrane", "none: as Far end (%) says");

// The kind travels as the item's data, so Read() gets it back without relying on the item's
// position, which shifts by one when none comes first.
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

// The widgets are made without a parent; addRow gives them to the widget that form lays out, and
// this object keeps plain pointers to them.
CFarEndChoice::CFarEndChoice(QFormLayout& form, QObject* parent, bool withNone) : QObject(parent) {
    m_kind = new QComboBox;
    m_kind->setAccessibleName(UiText(kKindName));
    if (withNone) {
        m_kind->addItem(UiText(kNone));  // no kind: no data
    }
    for (const KindChoice& choice : kKinds) {
        m_kind->addItem(UiText(choice.text), static_cast<int>(choice.kind));
    }
    m_clock = new CValueEdit(QString::fromLatin1(kDefaultClock));
    m_clock->setAccessibleName(UiText(kClockName));
    const auto addRow = [&form](const char* label, QWidget* field) {
        auto* text = new QLabel(UiText(label));
        text->setBuddy(field);
        form.addRow(text, field);
    };
    addRow(kKind, m_kind);
    addRow(kClock, m_clock);
    // The clock is read only with a kind.
    m_clock->setEnabled(IsChosen());
    // Connected after the box is filled: its first item becomes current as it is added, which
    // would otherwise emit changed() during construction.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        m_clock->setEnabled(IsChosen());
        emit changed();
    });
    connect(m_clock, &QLineEdit::textChanged, this, &CFarEndChoice::changed);
}

bool CFarEndChoice::IsChosen() const {
    // Tests that the item has data, not what the data is, so a kind whose value is 0 would count
    // as chosen too.
    return m_kind->currentData().isValid();
}

// Only the clock can be refused here. With none chosen the missing data reads as 0 and no reason
// is given, so IsChosen() has to be asked first.
std::optional<FarEndUart> CFarEndChoice::Read(QString& why) const {
    const ValueRead<uint32_t> clock =
        ReadRateValue("--far-end-uart", m_clock->text().toStdString());
    if (!clock) {
        why = NamedProblem(UiText(kClockName),
                           UiText(kRefused).arg(m_clock->text(), UiText(clock.refusal.what)));
        return std::nullopt;
    }
    return FarEndUart{static_cast<FarEndKind>(m_kind->currentData().toInt()), *clock.value};
}
