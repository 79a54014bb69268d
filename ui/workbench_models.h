// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's tables: the standard rates at the clock, the settings for one rate and the
// crystal ranking, each a read-only model over the service's report (service/reports.h), so
// that they show what veltrane-calc prints and export the same CSV. Display text is the
// report's, a verdict with a sign that reads without colour; the sort role holds numbers.
#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QString>
#include <vector>

#include "service/reports.h"

// What the workbench computes for: the calculator's configuration and the link's.
struct WorkbenchInputs {
    uint32_t crystalHz = 72000000;
    int32_t clockScale = 1;
    uint32_t maxBaud = 18000000;
    uint32_t desiredRate = 115200;
    LinkConditions link;

    uint32_t Clock() const;
};

// A verdict as a word that reads without colour, with a sign before it ("✓ ok").
QString VerdictText(LinkVerdict verdict);
// The verdict's word alone, as a screen reader reads it ("ok").
QString VerdictWord(LinkVerdict verdict);

class CWorkbenchTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The selected rows (all when none is selected) as tab-separated display text with a
    // header, or, with a comma, as the report's CSV (what veltrane-calc --csv writes).
    QString ToText(const QModelIndexList& rows, QChar separator) const;
    const Report& Table() const { return m_report; }
    // The column's header as the workbench shows it: written out, registers marked "(hex)".
    QString Header(size_t column) const;

protected:
    void SetReport(Report report);

private:
    Report m_report;
    std::vector<size_t> m_shown;  // the report's columns for people
};

// The standard rates (and extra rates) with the window's answer and the chip's best.
// Built apart from showing it, so that a worker can build it.
struct StandardRatesTable {
    std::vector<StandardRateRow> rates;
    Report report;
};

class CStandardRatesModel final : public CWorkbenchTableModel {
public:
    using CWorkbenchTableModel::CWorkbenchTableModel;
    static StandardRatesTable Build(const WorkbenchInputs& inputs,
                                    const std::vector<uint32_t>& extraRates = {});
    void Show(StandardRatesTable table);
    void Compute(const WorkbenchInputs& inputs, const std::vector<uint32_t>& extraRates = {}) {
        Show(Build(inputs, extraRates));
    }
    const std::vector<StandardRateRow>& Rows() const { return m_rates; }

private:
    std::vector<StandardRateRow> m_rates;
};

// The settings the registers allow for the desired rate, ranked by deviation or by margin,
// with the window's own choice marked; the first kShown of them.
struct SettingsTable {
    Report report;
    int calculatorRow = -1;
};

class CSettingsModel final : public CWorkbenchTableModel {
public:
    static constexpr size_t kShown = 200;

    using CWorkbenchTableModel::CWorkbenchTableModel;
    static SettingsTable Build(const WorkbenchInputs& inputs, bool byMargin);
    void Show(SettingsTable table);
    void Compute(const WorkbenchInputs& inputs, bool byMargin) { Show(Build(inputs, byMargin)); }
    // The row of the window's choice, or -1 when it refuses the rate or shows no row of it.
    int CalculatorRow() const { return m_calculatorRow; }

private:
    int m_calculatorRow = -1;
};

// The crystal ranking, from a finished search.
class CCrystalModel final : public CWorkbenchTableModel {
public:
    using CWorkbenchTableModel::CWorkbenchTableModel;
    void SetScores(const std::vector<CrystalScore>& scores, size_t rateCount);
    uint32_t CrystalAt(int row) const;

private:
    std::vector<CrystalScore> m_scores;
};
