// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench window beside the calculator: the standard rates at the clock, every setting
// for the desired rate with its margin, a plot of the deviation across a span of rates and the
// crystal finder. It starts from the calculator's last Calculate and follows it; its own boxes
// are read as veltrane-calc reads its options. The plot and the crystal finder run on worker
// threads, show their progress and can be cancelled; a newer request cancels the older one.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <array>

#include "ui/deviation_plot.h"
#include "ui/workbench_models.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTimer;

class CWorkbenchWnd final : public QWidget {
    Q_OBJECT

public:
    // Opens on start's configuration and rate.
    explicit CWorkbenchWnd(const WorkbenchInputs& start = {}, QWidget* parent = nullptr);
    ~CWorkbenchWnd() override;

    // Takes the calculator's configuration and desired rate, as its last Calculate or preset
    // left them, into the boxes and computes again.
    void Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud, uint32_t desiredRate);

    // What the boxes hold, when every one reads; the tables and the plot show it.
    const WorkbenchInputs& Inputs() const { return m_inputs; }
    QTabWidget* Tabs() const { return m_tabs; }
    CStandardRatesModel* StandardRates() const { return m_standardRates; }
    CSettingsModel* Settings() const { return m_settings; }
    CCrystalModel* Crystals() const { return m_crystals; }
    QChartView* Chart() const { return m_chart; }
    const DeviationPlot& Plot() const { return m_plot; }
    bool IsPlotRunning() const { return m_plotJob.isRunning(); }
    bool IsCrystalSearchRunning() const { return m_crystalJob.isRunning(); }

    void CopyStandardRates();  // the selected rows (all when none) as tab-separated text
    bool ExportCsv(const QString& fileName);
    bool SaveImage(const QString& fileName);  // PNG, or SVG by the name's suffix
    void FindCrystals();
    void CancelCrystalSearch();
    QString StatusText() const;

signals:
    // The user chose a crystal to try in the calculator.
    void crystalApplied(uint32_t crystalHz);

private:
    enum Input { kCrystal, kScale, kBound, kDesired, kFrame, kPpm, kFarEnd, kInputCount };

    void BuildInputs(QWidget* box);
    QWidget* BuildStandardRatesTab();
    QWidget* BuildSettingsTab();
    QWidget* BuildPlotTab();
    QWidget* BuildCrystalTab();
    // Reads every box, marks the bad ones and says why; true when all read.
    bool ReadInputs();
    void Recompute();
    void StartPlot();
    void ShowPlot();
    void ShowCrystals();
    // Writes an export whole or not at all and says which in the status line.
    bool WriteExport(const QString& fileName, const QByteArray& bytes);
    void SetStatus(const QString& text);
    void OnPlotHovered(const QPointF& point, bool state);
    void OnPlotClicked(const QPointF& point);
    const PlotPoint* NearestPlotPoint(double rate) const;

    WorkbenchInputs m_inputs;
    std::array<QLineEdit*, kInputCount> m_edits{};
    std::array<QLabel*, kInputCount> m_errors{};
    QTimer* m_recompute = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;

    CStandardRatesModel* m_standardRates = nullptr;
    QSortFilterProxyModel* m_standardSorted = nullptr;
    QTableView* m_standardView = nullptr;

    CSettingsModel* m_settings = nullptr;
    QComboBox* m_rankBy = nullptr;
    QTableView* m_settingsView = nullptr;

    QComboBox* m_span = nullptr;
    QChartView* m_chart = nullptr;
    QProgressBar* m_plotProgress = nullptr;
    QPushButton* m_plotCancel = nullptr;
    QFutureWatcher<DeviationPlot> m_plotJob;
    DeviationPlot m_plot;

    QLineEdit* m_crystalRates = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_findCancel = nullptr;
    QProgressBar* m_findProgress = nullptr;
    CCrystalModel* m_crystals = nullptr;
    QTableView* m_crystalView = nullptr;
    QFutureWatcher<std::vector<CrystalScore>> m_crystalJob;
    size_t m_crystalRateCount = 0;
};
