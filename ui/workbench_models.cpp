// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_models.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "service/exhaustive_query.h"
#include "ui/shown_text.h"

// Turns the service's reports into Qt table models. A static Build computes a plain table without
// touching a model; Show then moves it in and ends in SetReport, which swaps the report inside a
// model reset and rebuilds m_shown. m_shown maps a view's column to the report's column: data,
// headerData and the tab-separated text go through it, while the CSV takes the report's columns
// directly. What a model keeps beside its report, such as rates, scores or the calculator's row,
// is set before the reset, so that listeners find both new.
uint32_t WorkbenchInputs::Clock() const {
    return ScaleClock(crystalHz, clockScale);
}

QString VerdictText(LinkVerdict verdict) {
    switch (verdict) {
        case LinkVerdict::Ok:
            return UiText(QT_TRANSLATE_NOOP("Veltrane", "\u2713 ok"));
        case LinkVerdict::Tight:
            return UiText(QT_TRANSLATE_NOOP("Veltrane", "! tight"));
        case LinkVerdict::Fails:
            break;
    }
    return UiText(QT_TRANSLATE_NOOP("Veltrane", "\u2717 fails"));
}

QString VerdictWord(LinkVerdict verdict) {
    switch (verdict) {
        case LinkVerdict::Ok:
            return UiText(QT_TRANSLATE_NOOP("Veltrane", "ok"));
        case LinkVerdict::Tight:
            return UiText(QT_TRANSLATE_NOOP("Veltrane", "tight"));
        case LinkVerdict::Fails:
            break;
    }
    return UiText(QT_TRANSLATE_NOOP("Veltrane", "fails"));
}

namespace {

// As veltrane-calc's table shows the cell ("-" where there is no value), its words translated.
QString DisplayText(const ReportCell& cell) {
    if (cell.kind == CellKind::Verdict) {
        return VerdictText(cell.verdict);
    }
    if (cell.kind == CellKind::Flag) {
        return cell.number != 0 ? UiText(QT_TRANSLATE_NOOP("Veltrane", "yes"))
                                : UiText(QT_TRANSLATE_NOOP("Veltrane", "no"));
    }
    return QString::fromStdString(CellText(cell));
}

}  // namespace

// A table has nothing under its cells, so a valid parent gets 0; otherwise a caller that walks
// models as trees would find the whole table again inside each cell.
int CWorkbenchTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_report.rows.size());
}

int CWorkbenchTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant CWorkbenchTableModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a reset can still call itself valid while the new report is
    // smaller, so row and column are checked against the present size before they index the
    // vectors.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    // With report columns 0, 1 and 2, of which 1 is for machines, m_shown is {0, 2}, and the
    // view's column 1 reads the report's cell 2.
    const ReportCell& cell =
        m_report
            .rows[static_cast<size_t>(index.row())][m_shown[static_cast<size_t>(index.column())]];
    switch (role) {
        case Qt::AccessibleTextRole:
            // A verdict as the plain word, without the sign that marks it on the screen.
            if (cell.kind == CellKind::Verdict) {
                return VerdictWord(cell.verdict);
            }
            [[fallthrough]];
        case Qt::DisplayRole:
            // A tolerance is never negative: shown without a sign.
            if (m_report.columns[m_shown[static_cast<size_t>(index.column())]].key ==
                    "tolerancePercent" &&
                cell.kind == CellKind::Percent) {
                return DisplayText(cell).remove(QLatin1Char('+'));
            }
            return DisplayText(cell);
        case Qt::UserRole:  // the sort role
            // Numbers go out as numbers, so that 9600 sorts below 115200; as text, "115200" would
            // come first. A cell without a value gives an empty variant, not a 0 that would sort
            // among real values.
            return cell.kind == CellKind::None   ? QVariant()
                   : cell.kind == CellKind::Word ? QVariant(QString::fromStdString(cell.word))
                                                 : QVariant(CellSortValue(cell));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            if (cell.kind == CellKind::Verdict) {
                // A colour band; the word beside it reads without colour.
                switch (cell.verdict) {
                    case LinkVerdict::Ok:
                        return QBrush(QColor(0xc8, 0xe6, 0xc9));
                    case LinkVerdict::Tight:
                        return QBrush(QColor(0xff, 0xec, 0xb3));
                    case LinkVerdict::Fails:
                        return QBrush(QColor(0xff, 0xcd, 0xd2));
                }
            }
            return {};
        case Qt::ForegroundRole:
            // The verdict bands are fixed pale colours, so the text on them is fixed to black; a
            // dark theme's light text would hardly show there.
            return cell.kind == CellKind::Verdict ? QVariant(QBrush(Qt::black)) : QVariant();
        default:
            return {};
    }
}

QVariant CWorkbenchTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return Header(m_shown[static_cast<size_t>(section)]);
}

// column counts the report's columns, not the view's: headerData converts through m_shown first,
// and any other caller must pass a number below the report's column count, which is not checked
// here.
QString CWorkbenchTableModel::Header(size_t column) const {
    // The workbench's own headers, by the report's keys: written out, the registers marked as
    // hex on every page. A key not listed keeps the report's header.
    static const std::pair<const char*, const char*> kHeaders[] = {
        {"rate", QT_TRANSLATE_NOOP("Veltrane", "Rate")},
        {"accepted", QT_TRANSLATE_NOOP("Veltrane", "Calculator finds")},
        {"rank", QT_TRANSLATE_NOOP("Veltrane", "Rank")},
        {"divisor", QT_TRANSLATE_NOOP("Veltrane", "Divisor (hex)")},
        {"divisorDecimal", QT_TRANSLATE_NOOP("Veltrane", "Divisor")},
        {"timesClock", QT_TRANSLATE_NOOP("Veltrane", "Times clock (hex)")},
        {"timesClockDecimal", QT_TRANSLATE_NOOP("Veltrane", "Times clock")},
        {"prescaler", QT_TRANSLATE_NOOP("Veltrane", "Prescaler (hex)")},
        {"prescalerDecimal", QT_TRANSLATE_NOOP("Veltrane", "Prescaler")},
        {"prescalerFactor", QT_TRANSLATE_NOOP("Veltrane", "Divides by")},
        {"produced", QT_TRANSLATE_NOOP("Veltrane", "Produced")},
        {"deviationPercent", QT_TRANSLATE_NOOP("Veltrane", "Deviation")},
        {"tolerancePercent", QT_TRANSLATE_NOOP("Veltrane", "Tolerance")},
        {"marginPercent", QT_TRANSLATE_NOOP("Veltrane", "Margin")},
        {"verdict", QT_TRANSLATE_NOOP("Veltrane", "Verdict")},
        {"calculator", QT_TRANSLATE_NOOP("Veltrane", "Calculator's choice")},
        {"bestDivisor", QT_TRANSLATE_NOOP("Veltrane", "Best divisor (hex)")},
        {"bestTimesClock", QT_TRANSLATE_NOOP("Veltrane", "Best times clock (hex)")},
        {"bestPrescaler", QT_TRANSLATE_NOOP("Veltrane", "Best prescaler (hex)")},
        {"bestProduced", QT_TRANSLATE_NOOP("Veltrane", "Best produced")},
        {"bestDeviationPercent", QT_TRANSLATE_NOOP("Veltrane", "Best deviation")},
        {"bestMarginPercent", QT_TRANSLATE_NOOP("Veltrane", "Best margin")},
        {"bestVerdict", QT_TRANSLATE_NOOP("Veltrane", "Best verdict")},
        {"crystalHz", QT_TRANSLATE_NOOP("Veltrane", "Crystal (Hz)")},
        {"clock", QT_TRANSLATE_NOOP("Veltrane", "Clock (Hz)")},
        {"passes", QT_TRANSLATE_NOOP("Veltrane", "Passes")},
        {"rates", QT_TRANSLATE_NOOP("Veltrane", "Of")},
        {"exactRates", QT_TRANSLATE_NOOP("Veltrane", "Exact")},
        {"worstRate", QT_TRANSLATE_NOOP("Veltrane", "Worst rate")},
        {"worstMarginPercent", QT_TRANSLATE_NOOP("Veltrane", "Worst margin")},
        {"worstVerdict", QT_TRANSLATE_NOOP("Veltrane", "Verdict")},
        {"calculatorPasses", QT_TRANSLATE_NOOP("Veltrane", "Calculator passes")},
        {"calculatorWorstMarginPercent",
         QT_TRANSLATE_NOOP("Veltrane", "Calculator's worst margin")},
        {"farEndRegisters", QT_TRANSLATE_NOOP("Veltrane", "Far end's registers")},
        {"farEndProduced", QT_TRANSLATE_NOOP("Veltrane", "Far end produces")},
        {"farEndDeviationPercent", QT_TRANSLATE_NOOP("Veltrane", "Far end's deviation")},
    };
    const ReportColumn& shown = m_report.columns[column];
    for (const auto& [key, header] : kHeaders) {
        // kHeaders is built once and holds the source texts; UiText translates at each call. The
        // first matching key wins, so a second entry for the same key would have no effect.
        if (shown.key == key) {
            return UiText(header);
        }
    }
    return QString::fromStdString(shown.header);
}

// The indexes' rows are taken as this model's own, so a caller with a sorted view must map its
// indexes back first. The text follows the report's order, whatever order the rows were selected
// in.
QString CWorkbenchTableModel::ToText(const QModelIndexList& rows, QChar separator) const {
    std::vector<size_t> numbers;
    for (const QModelIndex& index : rows) {
        numbers.push_back(static_cast<size_t>(index.row()));
    }
    if (numbers.empty()) {
        for (size_t row = 0; row < m_report.rows.size(); ++row) {
            numbers.push_back(row);
        }
    }
    // A selection may hold an index for each cell of a row. Sorting comes first, since unique
    // drops only neighbouring duplicates: rows 3, 1, 3 become 1, 3, 3 and then 1, 3.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (separator == QLatin1Char(',')) {
        // The CSV keeps all the report's columns, those for machines too, and does not use
        // Header's wording; only the rows are narrowed.
        Report chosen{m_report.columns, {}};
        for (const size_t row : numbers) {
            chosen.rows.push_back(m_report.rows[row]);
        }
        return QString::fromStdString(RenderCsv(chosen));
    }
    QStringList header;
    for (int column = 0; column < columnCount(); ++column) {
        header << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString text = header.join(separator) + QLatin1Char('\n');
    for (const size_t row : numbers) {
        QStringList cells;
        for (const size_t column : m_shown) {
            cells << DisplayText(m_report.rows[row][column]);
        }
        text += cells.join(separator) + QLatin1Char('\n');
    }
    return text;
}

// Views must not read the model between the two reset calls, and m_shown must be rebuilt with the
// report, since its old numbers could point past the new columns. The reset also clears the
// selection in attached views.
void CWorkbenchTableModel::SetReport(Report report) {
    beginResetModel();
    m_report = std::move(report);
    m_shown.clear();
    for (size_t i = 0; i < m_report.columns.size(); ++i) {
        if (m_report.columns[i].audience != Audience::Machines) {
            m_shown.push_back(i);
        }
    }
    endResetModel();
}

StandardRatesTable CStandardRatesModel::Build(const WorkbenchInputs& inputs,
                                              const std::vector<uint32_t>& extraRates) {
    StandardRatesTable table;
    table.rates = StandardRateRows(inputs.crystalHz, inputs.clockScale, inputs.maxBaud, extraRates,
                                   inputs.link);
    table.report = StandardRateReport(inputs.Clock(), table.rates, inputs.link.farEndUart);
    return table;
}

// The rates go in first: SetReport ends by announcing the reset, and a listener that then calls
// Rows() must find those of the new report.
void CStandardRatesModel::Show(StandardRatesTable table) {
    m_rates = std::move(table.rates);
    SetReport(std::move(table.report));
}

// Asks for the ranked settings and, separately, for the calculator's own choice, which may be
// missing altogether or not be among the ranked ones.
SettingsTable CSettingsModel::Build(const WorkbenchInputs& inputs, bool byMargin) {
    const uint32_t clock = inputs.Clock();
    // As veltrane-calc --alternatives asks it: against a far-end UART's exact rate where the
    // link names one, and nothing above the bound.
    const ExhaustiveQueryResult result =
        QueryExhaustiveForLink({inputs.crystalHz, inputs.clockScale, inputs.maxBaud}, inputs.link,
                               inputs.desiredRate, kShown, byMargin);
    const std::vector<UartSettings>& ranked = result.ranked;
    const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
        inputs.crystalHz, inputs.clockScale, inputs.maxBaud, inputs.desiredRate, inputs.link);
    // Without a calculator setting, end() stands for not found, so both cases share the test
    // below. A choice in fourth place gives calculatorRow 3; none, or one outside the list, gives
    // -1.
    const auto chosen =
        calculator ? std::find(ranked.begin(), ranked.end(), calculator->settings) : ranked.end();
    SettingsTable table;
    table.calculatorRow = chosen != ranked.end() ? static_cast<int>(chosen - ranked.begin()) : -1;
    table.report = SettingsReport();
    AddSettingsRows(table.report, clock, inputs.desiredRate, ranked, inputs.link,
                    calculator ? std::optional(calculator->settings) : std::nullopt);
    // The far end's columns go to the CSV only, as veltrane-calc --csv writes them.
    table.report = WithFarEndUart(std::move(table.report), "desired", Audience::Machines,
                                  inputs.link, inputs.desiredRate, result.farEnd);
    return table;
}

void CSettingsModel::Show(SettingsTable table) {
    m_calculatorRow = table.calculatorRow;
    SetReport(std::move(table.report));
}

// CrystalAt looks a row up in m_scores by its number, so the copy kept here and the report must
// come from the same list in the same order.
void CCrystalModel::SetScores(const std::vector<CrystalScore>& scores, size_t rateCount) {
    m_scores = scores;
    SetReport(CrystalReport(scores, rateCount, SIZE_MAX));
}

// Gives 0 for a row outside the list, such as the -1 of an invalid index, so a caller must take 0
// as no crystal. row is this model's, not a sorted view's.
uint32_t CCrystalModel::CrystalAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_scores.size()
               ? m_scores[static_cast<size_t>(row)].crystalHz
               : 0;
}
