// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/crystal_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

#include "resources/crystal_catalogue.h"
#include "service/value_reading.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Cr&ystal Finder");
constexpr char kRates[] = QT_TRANSLATE_NOOP("Veltrane", "Rate&s:");
constexpr char kRatesName[] = QT_TRANSLATE_NOOP("Veltrane", "Rates the crystal must serve");
// The %n is filled from the count handed to UiText, which also picks the singular or plural form
// in each language, so this text must be looked up together with a number.
constexpr char kRateCount[] = QT_TRANSLATE_N_NOOP("Veltrane", "%n rates");
constexpr char kRateCountName[] = QT_TRANSLATE_NOOP("Veltrane", "Rates read");
constexpr char kFind[] = QT_TRANSLATE_NOOP("Veltrane", "F&ind Crystals");
constexpr char kCancel[] = QT_TRANSLATE_NOOP("Veltrane", "Cancel Searc&h");
constexpr char kProgressName[] = QT_TRANSLATE_NOOP("Veltrane", "Crystal search progress");
constexpr char kApply[] = QT_TRANSLATE_NOOP("Veltrane", "A&pply Crystal");
constexpr char kTableName[] = QT_TRANSLATE_NOOP("Veltrane", "Crystals ranked");
// Passed to AddTable as it stands, without the translation marking the page's other texts carry.
constexpr char kExportName[] = "crystals.csv";
constexpr char kNoRates[] = QT_TRANSLATE_NOOP("Veltrane", "give at least one rate");
constexpr char kRatesProblem[] = QT_TRANSLATE_NOOP("Veltrane", "Rates: %1");
constexpr char kSearching[] =
    QT_TRANSLATE_N_NOOP("Veltrane", "Searching the crystal catalogue for %n rates...");
constexpr char kCancelled[] = QT_TRANSLATE_NOOP("Veltrane", "Crystal search cancelled");
// Two numbers, but only %n can choose the plural form: it takes the count of rates, while %1 stays
// in the text for arg() to fill with the count of crystals.
constexpr char kRanked[] = QT_TRANSLATE_N_NOOP("Veltrane", "Ranked %1 crystals for %n rates");
constexpr char kEarlier[] = QT_TRANSLATE_NOOP(
    "Veltrane", "The ranking is for the earlier configuration: find crystals again for this one");
constexpr char kApplied[] = QT_TRANSLATE_NOOP(
    "Veltrane", "Crystal %1 Hz put into the calculator, which calculated with it");

}  // namespace

// The order matters: the table view needs the model, and the job needs the progress bar and the
// cancel button. The rates box is filled before its textChanged is connected, so the constructor
// calls ShowRateCount itself at the end, and EnableApply likewise sets the button's first state.
CCrystalPage::CCrystalPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    m_model = new CCrystalModel(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_rates = new CValueEdit;
    m_rates->setMaxLength(std::numeric_limits<int>::max());  // a pasted list is never cut
    m_rates->setAccessibleName(UiText(kRatesName));
    QStringList standard;
    // Joined by single spaces below, a form that ReadRates splits back into the same rates.
    for (const uint32_t rate : DefaultCrystalRates()) {
        standard << QString::number(rate);
    }
    m_rates->setText(standard.join(QLatin1Char(' ')));
    m_rateCount = new CMessageLabel;
    m_rateCount->setAccessibleName(UiText(kRateCountName));
    auto* ratesLabel = new QLabel(UiText(kRates));
    ratesLabel->setBuddy(m_rates);
    form->addRow(ratesLabel, m_rates);
    // Under the list, the whole width: the count, or what is wrong with the list.
    form->addRow(QString(), m_rateCount);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    m_find = new QPushButton(UiText(kFind));
    m_cancel = new QPushButton(UiText(kCancel));
    m_progress = new QProgressBar;
    m_progress->setAccessibleName(UiText(kProgressName));
    // Measured from the font, twice the width of the longest percentage, so the bar keeps its room
    // at larger font sizes.
    m_progress->setMinimumWidth(
        m_progress->fontMetrics().horizontalAdvance(QStringLiteral("100%")) * 2);
    m_apply = new QPushButton(UiText(kApply));
    row->addWidget(m_find);
    row->addWidget(m_cancel);
    row->addWidget(m_progress);
    row->addStretch();
    row->addWidget(m_apply);
    layout->addLayout(row);
    m_view = NewPageTable(m_model, UiText(kTableName));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_view);
    layout->addLayout(AddTable(m_view, m_model, QString::fromLatin1(kExportName)));

    // The inputs of the search become those of the ranking only here, when a result has arrived;
    // until then Show keeps comparing with the ranking still in the table. The scores go into the
    // model before the status is made, because the status counts the model's rows.
    m_job = new CBackgroundJob<CrystalRanking>(
        m_progress, m_cancel, this, [this](CrystalRanking&& ranking) {
            m_ranked = m_searched;
            m_model->SetScores(ranking.scores, ranking.rateCount);
            SetStatus(UiText(kRanked, static_cast<qsizetype>(ranking.rateCount))
                          .arg(m_model->rowCount()));
        });
    connect(m_job, &CBackgroundJobBase::cancelled, this, [this] { SetStatus(UiText(kCancelled)); });
    connect(m_find, &QPushButton::clicked, this, &CCrystalPage::Find);
    connect(m_apply, &QPushButton::clicked, this, &CCrystalPage::Apply);
    connect(m_rates, &QLineEdit::textChanged, this, &CCrystalPage::ShowRateCount);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CCrystalPage::EnableApply);
    // A reset clears the selection without emitting selectionChanged, so without this connection
    // the button would stay enabled with no row selected.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CCrystalPage::EnableApply);
    ShowRateCount();
    EnableApply();
}

// Keeps the inputs for the next Find and starts no search. An outdated ranking stays in the table
// and only the status says so: a clock scale changed from 16 to 8 brings the notice, a changed
// crystal alone does not.
void CCrystalPage::Show(const WorkbenchInputs& inputs) {
    // The ranking depends on the clock scale, the bound and the link, not on the crystal or
    // the desired rate.
    const auto ranksAlike = [](const WorkbenchInputs& a, const WorkbenchInputs& b) {
        return a.clockScale == b.clockScale && a.maxBaud == b.maxBaud &&
               a.link.frame.Name() == b.link.frame.Name() &&
               a.link.crystalPpm == b.link.crystalPpm && a.link.farEndPpm == b.link.farEndPpm &&
               a.link.farEndSampling == b.link.farEndSampling;
    };
    if (m_model->rowCount() > 0 && !ranksAlike(inputs, m_ranked)) {
        SetStatus(UiText(kEarlier));
    }
    m_inputs = inputs;
}

// Takes words separated by any run of white space and stops at the first one refused, which the
// reason quotes. Order and duplicates are kept, so "9600 9600" counts as two rates. On success why
// is left untouched.
std::optional<std::vector<uint32_t>> CCrystalPage::ReadRates(QString& why) const {
    std::vector<uint32_t> rates;
    for (const QString& word :
         m_rates->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const std::optional<int64_t> rate = ParseStrictDecimal(word.toStdString(), 1, UINT32_MAX);
        if (!rate) {
            why = UiText(kRefused).arg(word, UiText(kRateValues));
            return std::nullopt;
        }
        // The bounds given to the parser, 1 to UINT32_MAX, make this narrowing lossless.
        rates.push_back(static_cast<uint32_t>(*rate));
    }
    // Reached with an empty box or one holding only white space, where the split yields no words
    // and the loop never runs.
    if (rates.empty()) {
        why = UiText(kNoRates);
        return std::nullopt;
    }
    return rates;
}

// Runs on each change of the text, so the label and the box's problem mark both follow the same
// reading that Find will make.
void CCrystalPage::ShowRateCount() {
    QString why;
    const std::optional<std::vector<uint32_t>> rates = ReadRates(why);
    m_rateCount->SetMessage(rates ? UiText(kRateCount, static_cast<qsizetype>(rates->size()))
                                  : why);
    m_rates->SetProblem(rates ? QString() : why);
}

// Reads the box afresh; a refused list changes only the status and leaves the ranking in the
// table.
void CCrystalPage::Find() {
    QString why;
    const std::optional<std::vector<uint32_t>> rates = ReadRates(why);
    if (!rates) {
        SetStatus(UiText(kRatesProblem).arg(why));
        return;
    }
    // A copy for the worker, since Show may replace m_inputs while the search runs. The same copy
    // goes into m_searched before the start, so it is in place when the result handler reads it.
    const WorkbenchInputs inputs = m_inputs;
    m_searched = inputs;
    SetStatus(UiText(kSearching, static_cast<qsizetype>(rates->size())));
    // The rates are captured by value because the local list is gone once Find returns. Their
    // number travels with the scores, so the final status is right even if the box has been edited
    // meanwhile.
    m_job->Start([inputs, rates = *rates](const JobProgress& progress) {
        return CrystalRanking{RankCrystals(CrystalCatalogue(), inputs.clockScale, inputs.maxBaud,
                                           rates, inputs.link, progress),
                              rates.size()};
    });
}

// The status is not touched here; it changes when the job emits cancelled.
void CCrystalPage::Cancel() {
    m_job->Cancel();
}

void CCrystalPage::EnableApply() {
    m_apply->setEnabled(m_view->selectionModel()->hasSelection());
}

void CCrystalPage::Apply() {
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Zero stands for no crystal, which covers a call made without a selection.
    const uint32_t crystal = rows.isEmpty() ? 0 : m_model->CrystalAt(rows.front().row());
    if (crystal != 0) {
        // Emitted before the status is set: a directly connected receiver has finished by then,
        // and this message replaces any status its work caused.
        emit crystalApplied(crystal);
        SetStatus(UiText(kApplied).arg(crystal));
    }
}
