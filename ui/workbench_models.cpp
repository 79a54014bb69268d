// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_models.h"

#include <QBrush>
#include <QColor>
#include <QRegularExpression>
#include <algorithm>

#include "model/uart.h"

uint32_t WorkbenchInputs::Clock() const {
    return ScaleClock(crystalHz, clockScale);
}

QString VerdictText(LinkVerdict verdict) {
    switch (verdict) {
        case LinkVerdict::Ok:
            return QStringLiteral("\u2713 ok");
        case LinkVerdict::Tight:
            return QStringLiteral("! tight");
        case LinkVerdict::Fails:
            break;
    }
    return QStringLiteral("\u2717 fails");
}

int CWorkbenchTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CWorkbenchTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant CWorkbenchTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const Cell& cell =
        m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return cell.text;
        case Qt::UserRole:  // the sort role
            return cell.sort;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            if (cell.verdict) {
                // A colour band; the word beside it reads without colour.
                switch (cell.verdictValue) {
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
            return cell.verdict ? QVariant(QBrush(Qt::black)) : QVariant();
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
    return m_headers[section];
}

QString CWorkbenchTableModel::ToText(const QModelIndexList& rows, QChar separator) const {
    const auto field = [separator](const QString& text) {
        if (separator != QLatin1Char(',') ||
            !text.contains(QRegularExpression(QStringLiteral("[\",\r\n]")))) {
            return text;
        }
        return QLatin1Char('"') +
               QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    const QString lineEnd =
        separator == QLatin1Char(',') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList header;
    for (const QString& name : m_headers) {
        header << field(name);
    }
    QString text = header.join(separator) + lineEnd;
    std::vector<int> numbers;
    for (const QModelIndex& index : rows) {
        numbers.push_back(index.row());
    }
    if (numbers.empty()) {
        for (int row = 0; row < rowCount(); ++row) {
            numbers.push_back(row);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const int row : numbers) {
        QStringList cells;
        for (const Cell& cell : m_rows[static_cast<size_t>(row)]) {
            cells << field(cell.text);
        }
        text += cells.join(separator) + lineEnd;
    }
    return text;
}

void CWorkbenchTableModel::SetTable(QStringList headers, std::vector<std::vector<Cell>> rows) {
    beginResetModel();
    m_headers = std::move(headers);
    m_rows = std::move(rows);
    endResetModel();
}

CWorkbenchTableModel::Cell CWorkbenchTableModel::Percent(double value) {
    return {QString::asprintf("%+.3f %%", value), value};
}

CWorkbenchTableModel::Cell CWorkbenchTableModel::Hex(uint32_t value, int digits) {
    return {QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')), value};
}

CWorkbenchTableModel::Cell CWorkbenchTableModel::Verdict(LinkVerdict verdict) {
    return {VerdictText(verdict), static_cast<int>(verdict), true, verdict};
}

void CStandardRatesModel::Compute(const WorkbenchInputs& inputs,
                                  const std::vector<uint32_t>& extraRates) {
    m_rates = StandardRateRows(inputs.crystalHz, inputs.clockScale, inputs.maxBaud, extraRates,
                               inputs.link);
    std::vector<std::vector<Cell>> rows;
    const auto setting = [](std::vector<Cell>& row, const std::optional<LinkSetting>& s) {
        if (!s) {
            row.insert(row.end(), 7, Empty());
            return;
        }
        row.push_back(Hex(s->settings.divisor, 4));
        row.push_back(Hex(s->settings.timesClock, 2));
        row.push_back(Hex(s->settings.prescaler, 2));
        row.push_back(Number(s->settings.produced, QString::number(s->settings.produced)));
        row.push_back(Percent(s->margin.errorPercent));
        row.push_back(Percent(s->margin.marginPercent));
        row.push_back(Verdict(s->margin.verdict));
    };
    for (const StandardRateRow& rate : m_rates) {
        std::vector<Cell> row{
            Number(rate.rate, QString::number(rate.rate)),
            rate.window ? Text(QStringLiteral("yes")) : Text(QStringLiteral("no"))};
        setting(row, rate.window);
        setting(row, rate.best);
        rows.push_back(std::move(row));
    }
    SetTable({QStringLiteral("Rate"), QStringLiteral("Window"), QStringLiteral("Divisor"),
              QStringLiteral("Times Clock"), QStringLiteral("Prescaler"),
              QStringLiteral("Produced"), QStringLiteral("Deviation"), QStringLiteral("Margin"),
              QStringLiteral("Verdict"), QStringLiteral("Best Divisor"),
              QStringLiteral("Best Times Clock"), QStringLiteral("Best Prescaler"),
              QStringLiteral("Best Produced"), QStringLiteral("Best Deviation"),
              QStringLiteral("Best Margin"), QStringLiteral("Best Verdict")},
             std::move(rows));
}

void CSettingsModel::Compute(const WorkbenchInputs& inputs, bool byMargin) {
    const uint32_t clock = inputs.Clock();
    const uint32_t rate = inputs.desiredRate;
    constexpr size_t kShown = 200;
    std::vector<UartSettings> ranked =
        FindRankedSettings(clock, rate, byMargin ? SIZE_MAX : kShown);
    std::vector<LinkMargin> margins;
    for (const UartSettings& s : ranked) {
        margins.push_back(JudgeLink(clock, s, rate, inputs.link));
    }
    std::vector<size_t> order(ranked.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (byMargin) {  // equal margins keep their order by deviation
        std::stable_sort(order.begin(), order.end(), [&margins](size_t a, size_t b) {
            return margins[a].marginPercent > margins[b].marginPercent;
        });
    }
    order.resize(std::min(order.size(), kShown));
    const std::optional<LinkSetting> window =
        WindowLinkSetting(inputs.crystalHz, inputs.clockScale, inputs.maxBaud, rate, inputs.link);
    m_windowRow = -1;
    std::vector<std::vector<Cell>> rows;
    for (size_t i = 0; i < order.size(); ++i) {
        const UartSettings& s = ranked[order[i]];
        const LinkMargin& m = margins[order[i]];
        const bool chosen = window && window->settings.divisor == s.divisor &&
                            window->settings.timesClock == s.timesClock &&
                            window->settings.prescaler == s.prescaler;
        if (chosen) {
            m_windowRow = static_cast<int>(i);
        }
        rows.push_back({Number(static_cast<double>(i + 1), QString::number(i + 1)),
                        Hex(s.divisor, 4), Number(s.divisor, QString::number(s.divisor)),
                        Hex(s.timesClock, 2), Number(s.timesClock, QString::number(s.timesClock)),
                        Hex(s.prescaler, 2), Number(s.prescaler, QString::number(s.prescaler)),
                        Number(s.produced, QString::number(s.produced)), Percent(m.errorPercent),
                        Percent(m.tolerancePercent), Percent(m.marginPercent), Verdict(m.verdict),
                        chosen ? Text(QStringLiteral("\u25c0 window")) : Empty()});
    }
    SetTable({QStringLiteral("Rank"), QStringLiteral("Divisor (hex)"), QStringLiteral("Divisor"),
              QStringLiteral("Times Clock (hex)"), QStringLiteral("Times Clock"),
              QStringLiteral("Prescaler (hex)"), QStringLiteral("Prescaler"),
              QStringLiteral("Produced"), QStringLiteral("Deviation"), QStringLiteral("Tolerance"),
              QStringLiteral("Margin"), QStringLiteral("Verdict"), QStringLiteral("Choice")},
             std::move(rows));
}

void CCrystalModel::SetScores(const std::vector<CrystalScore>& scores, size_t rateCount) {
    m_scores = scores;
    std::vector<std::vector<Cell>> rows;
    for (size_t i = 0; i < scores.size(); ++i) {
        const CrystalScore& s = scores[i];
        rows.push_back({Number(static_cast<double>(i + 1), QString::number(i + 1)),
                        Number(s.crystalHz, QString::number(s.crystalHz)),
                        Number(s.clock, QString::number(s.clock)),
                        Number(static_cast<double>(s.passes),
                               QStringLiteral("%1 of %2").arg(s.passes).arg(rateCount)),
                        Number(static_cast<double>(s.exact), QString::number(s.exact)),
                        Number(s.worstRate, QString::number(s.worstRate)),
                        s.worstMargin ? Percent(*s.worstMargin) : Empty(), Verdict(s.worstVerdict),
                        s.windowPasses
                            ? Number(static_cast<double>(*s.windowPasses),
                                     QStringLiteral("%1 of %2").arg(*s.windowPasses).arg(rateCount))
                            : Empty(),
                        s.windowWorstMargin ? Percent(*s.windowWorstMargin) : Empty()});
    }
    SetTable({QStringLiteral("Rank"), QStringLiteral("Crystal Hz"), QStringLiteral("Clock"),
              QStringLiteral("Passes"), QStringLiteral("Exact"), QStringLiteral("Worst Rate"),
              QStringLiteral("Worst Margin"), QStringLiteral("Verdict"),
              QStringLiteral("Window Passes"), QStringLiteral("Window Worst Margin")},
             std::move(rows));
}

uint32_t CCrystalModel::CrystalAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_scores.size()
               ? m_scores[static_cast<size_t>(row)].crystalHz
               : 0;
}
