// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot page: the deviation of the calculator's search and of the exhaustive best across a
// span of desired rates, with the one-percent window and each point's budget for the link.
// Computed on a worker; pointing at a point tells its setting, clicking it takes its rate.
#pragma once

#include "ui/background_job.h"
#include "ui/deviation_plot.h"
#include "ui/workbench_page.h"

class QChartView;
class QComboBox;
class QXYSeries;
class QProgressBar;
class QPushButton;

// A plot with the configuration it was computed for.
struct ComputedPlot {
    WorkbenchInputs inputs;
    DeviationPlot plot;
};

class CPlotPage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CPlotPage(QWidget* parent = nullptr);

    void Show(const WorkbenchInputs& inputs) override;
    QChartView* Chart() const { return m_chart; }
    const DeviationPlot& Plot() const { return m_shown.plot; }
    bool IsRunning() const { return m_job->IsRunning(); }
    void WaitForResult() { m_job->WaitForResult(); }
    // PNG, or SVG by the name's suffix.
    bool SaveImage(const QString& fileName);
    // What pointing at the chart at pos (in the chart view) tells; empty away from any point.
    QString PointText(const QPoint& pos) const;
    // The plot in words, for a screen reader: its span, and what each series reaches.
    QString Summary() const;
    // Every point as CSV: rate, series, registers, deviation and the deviations that pass.
    QString DataCsv() const;
    // Puts DataCsv on the clipboard.
    void CopyData();

signals:
    // The user clicked a point: its rate becomes the desired one.
    void rateChosen(uint32_t rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NearPoint {
        const PlotPoint* point = nullptr;
        bool calculator = false;  // of the calculator's search, else of the exhaustive best
    };

    void Start();
    void Draw(ComputedPlot&& computed);
    double AxisValue(double rate) const;
    NearPoint NearestPoint(const QPoint& pos) const;
    // The point's text in a tooltip at pos (in the chart view), or none away from any point.
    void ShowPointTip(const QPoint& pos);

    WorkbenchInputs m_inputs;
    QComboBox* m_span = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QChartView* m_chart = nullptr;
    QXYSeries* m_anchor = nullptr;  // a series on the chart's axes, for mapping positions
    ComputedPlot m_shown;
    CBackgroundJob<ComputedPlot>* m_job = nullptr;
};

// The smallest step of the 1-2-5 series (1, 2, 5, 10, 20, 50 ...) at least value (> 0).
double RoundStep(double value);
// A rate as an axis labels it: 300, 1 k, 20 k, 1 M, 10 M.
QString ShortRate(double rate);
