// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_page.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "service/number_text.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "P&lot");
constexpr char kSpan[] = QT_TRANSLATE_NOOP("Veltrane", "S&pan:");
constexpr char kSpanName[] = QT_TRANSLATE_NOOP("Veltrane", "Plot span");
constexpr char kAroundRate[] = QT_TRANSLATE_NOOP("Veltrane", "Desired rate ±10 %");
constexpr char kOverview[] = QT_TRANSLATE_NOOP("Veltrane", "300 to the bound, logarithmic");
constexpr char kProgressName[] = QT_TRANSLATE_NOOP("Veltrane", "Plot progress");
constexpr char kCancel[] = QT_TRANSLATE_NOOP("Veltrane", "&Cancel");
constexpr char kSaveName[] = "deviation.png";
constexpr char kChartName[] = QT_TRANSLATE_NOOP("Veltrane", "Deviation plot");
constexpr char kRateAxis[] = QT_TRANSLATE_NOOP("Veltrane", "Desired rate (baud)");
constexpr char kDeviationAxis[] = QT_TRANSLATE_NOOP("Veltrane", "Deviation (%)");
constexpr char kBest[] = QT_TRANSLATE_NOOP("Veltrane", "Exhaustive best");
constexpr char kWindow[] = QT_TRANSLATE_NOOP("Veltrane", "Calculator's search");
constexpr char kOnePercent[] = QT_TRANSLATE_NOOP("Veltrane", "±1 %");
constexpr char kBestBudget[] = QT_TRANSLATE_NOOP("Veltrane", "Best's ±budget");
constexpr char kWindowBudget[] = QT_TRANSLATE_NOOP("Veltrane", "Calculator's ±budget");
constexpr char kChartTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Deviation at %1 Hz, %2");
constexpr char kPoint[] = QT_TRANSLATE_NOOP(
    "Veltrane",
    "%1\n%2 baud: deviation %3 %, passes from %4 % to %5 %\ndivisor %6, times clock %7, "
    "prescaler %8");
constexpr char kDataCopied[] = QT_TRANSLATE_NOOP("Veltrane", "Copied the plot's points as CSV");
constexpr char kSummarySpan[] = QT_TRANSLATE_NOOP("Veltrane", "Desired rates from %1 to %2 baud.");
constexpr char kSummarySeries[] =
    QT_TRANSLATE_N_NOOP("Veltrane", "%1: %n rates reached, deviation from %2 % to %3 %.");
constexpr char kSummaryNone[] = QT_TRANSLATE_NOOP("Veltrane", "%1: no rate reached.");
constexpr char kComputing[] = QT_TRANSLATE_NOOP("Veltrane", "Computing the plot...");
constexpr char kCancelled[] =
    QT_TRANSLATE_NOOP("Veltrane", "Plot cancelled; it shows the last finished one");
constexpr char kDrawn[] = QT_TRANSLATE_N_NOOP("Veltrane", "%n rates from %1 to %2 baud");

constexpr size_t kPlotPoints = 400;
constexpr int kPointReach = 12;  // pixels from a point where pointing still finds it

// Colours that stay apart in every common colour-vision deficiency (the Okabe-Ito palette):
// blue and sky blue for the exhaustive best and its budget, vermillion and orange for the
// calculator's search and its budget. The budgets are dots, the deviations lines.
const QColor kBestColour(0x00, 0x72, 0xb2);
const QColor kBestBudgetColour(0x56, 0xb4, 0xe9);
const QColor kWindowColour(0xd5, 0x5e, 0x00);
const QColor kWindowBudgetColour(0xe6, 0x9f, 0x00);

// The deviations between which a point's times clock does not fail the link.
DeviationRange BudgetPercent(const PlotPoint& point, const LinkConditions& link) {
    return PassingDeviations(point.settings.timesClock, link);
}

// The number of decimals a label needs to show steps of step.
int Decimals(double step) {
    // For 0.5 the negated logarithm is 0.301, which rounds up to 1 decimal; for 0.02 it is 1.699,
    // giving 2; for 5 it is negative, giving 0. Taking off 1e-9 keeps an exact power of ten, whose
    // logarithm may come out a hair too high, from getting one decimal too many.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

}  // namespace

double RoundStep(double value) {
    double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (;;) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            // The small tolerance accepts a candidate that equals value but for floating-point
            // rounding; without it 0.2 could jump to 0.5.
            if (factor * decade >= value * (1 - 1e-12)) {
                return factor * decade;
            }
        }
        decade *= 10;
    }
}

// As the reports write a percentage: three decimals, signed, in every locale.
QString SignedPercent(double percent) {
    return QString::fromStdString(DecimalText(percent, 3, true));
}

// A point's deviation in percent from its exact value (8 clock - b R) / (b R), as the reports
// write it.
QString DeviationText(const PlotPoint& point, uint32_t clock, int decimals, bool plusSign) {
    // The rate is widened before the multiplication, so the product is formed in 64 bits.
    const uint64_t target = uint64_t{point.rate} * point.settings.Registers();
    // Signed 128-bit arithmetic, so a rate above the reached one gives a negative result instead
    // of wrapping. With clock 1843200, registers 1536 and rate 9500, the target is 14592000 and
    // the difference 14745600 - 14592000 = 153600, which is about 1.053 %.
    const Int128 deviation = Int128{clock} * 8 - Int128{target};
    return QString::fromStdString(FractionText(deviation * 100, target, decimals, plusSign));
}

// The larger unit is tested first: 115200 reads "115.2 k", 1000000 reads "1 M", and 300 stays
// "300".
QString ShortRate(double rate) {
    if (rate >= 1e6) {
        return QStringLiteral("%1 M").arg(rate / 1e6);
    }
    if (rate >= 1e3) {
        return QStringLiteral("%1 k").arg(rate / 1e3);
    }
    return QString::number(rate);
}

CPlotPage::CPlotPage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(UiText(kSpan));
    m_span = new QComboBox;
    m_span->addItems({UiText(kAroundRate), UiText(kOverview)});
    m_span->setAccessibleName(UiText(kSpanName));
    label->setBuddy(m_span);
    m_progress = new QProgressBar;
    m_progress->setAccessibleName(UiText(kProgressName));
    m_progress->setMinimumWidth(
        m_progress->fontMetrics().horizontalAdvance(QStringLiteral("100%")) * 2);
    m_cancel = new QPushButton(UiText(kCancel));
    QPushButton* copyData = NewCopyDataButton([this] { CopyData(); });
    QPushButton* save = NewSaveImageButton(QString::fromLatin1(kSaveName),
                                           [this](const QString& name) { SaveImage(name); });
    row->addWidget(label);
    row->addWidget(m_span);
    row->addWidget(m_progress);
    row->addWidget(m_cancel);
    row->addStretch();
    row->addWidget(copyData);
    row->addWidget(save);
    layout->addLayout(row);
    auto* chart = new QChart;
    // The legend beside the plot and little margin: a short window keeps room for the curves.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    m_chart = new QChartView(chart);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setAccessibleName(UiText(kChartName));
    // Without mouse tracking, move events arrive only while a button is held. They go to the
    // view's viewport, not to the view, which is why the event filter is installed there.
    m_chart->setMouseTracking(true);
    m_chart->viewport()->setMouseTracking(true);
    m_chart->viewport()->installEventFilter(this);
    layout->addWidget(m_chart, 1);

    m_job = new CBackgroundJob<ComputedPlot>(
        m_progress, m_cancel, this, [this](ComputedPlot&& computed) { Draw(std::move(computed)); });
    connect(m_job, &CBackgroundJobBase::cancelled, this, [this] { SetStatus(UiText(kCancelled)); });
    // Connected after the box is filled, because adding the items changes its index, and Start
    // needs m_job to exist.
    connect(m_span, &QComboBox::currentIndexChanged, this, &CPlotPage::Start);
}

void CPlotPage::Show(const WorkbenchInputs& inputs) {
    m_inputs = inputs;
    Start();
}

void CPlotPage::Start() {
    // The job works on copies of the inputs and span, since both may change on the page while it
    // runs.
    const WorkbenchInputs inputs = m_inputs;
    // Index 1 is the second text added to the box in the constructor; the two orders must stay in
    // step.
    const PlotSpan span = m_span->currentIndex() == 1 ? PlotSpan::Overview : PlotSpan::AroundRate;
    SetStatus(UiText(kComputing));
    m_job->Start([inputs, span](const JobProgress& progress) {
        // The result carries the inputs it was computed from. Drawing, tooltips and exports read
        // those from m_shown rather than m_inputs, which may already belong to a newer request.
        return ComputedPlot{inputs, ComputeDeviationPlot(inputs, span, kPlotPoints, progress)};
    });
}

// Horizontal position of a rate on the axis that is drawn: 1000 is at 3 in the overview and at
// 1000 otherwise. It depends on m_shown, so Draw must store the new plot before calling it.
double CPlotPage::AxisValue(double rate) const {
    return m_shown.plot.span == PlotSpan::Overview ? std::log10(rate) : rate;
}

namespace {

// The plot's rate axis for its span.
QAbstractAxis* MakeRateAxis(const DeviationPlot& plot) {
    // Round steps across the span; or decades on a logarithmic scale, drawn as a linear axis over
    // the logarithm so that the labels can read 1 k and 10 M.
    if (plot.span == PlotSpan::Overview) {
        auto* decades = new QCategoryAxis;
        const double from = std::log10(static_cast<double>(plot.first));
        const double to = std::log10(static_cast<double>(plot.last));
        decades->setRange(from, to);
        decades->setStartValue(from);
        decades->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Labels stand at the upper end of their category, so the first category ends just past
        // the axis's start to put the first rate's label at the left edge.
        decades->append(ShortRate(plot.first), from + 1e-9);
        // The small addition skips a decade that coincides with the start, which already has its
        // label. From 300 the axis starts at 2.477, and 1 k at 3 is 0.523 away and gets a label;
        // from 600 it would be 0.222 away and be left out.
        for (double decade = std::ceil(from + 1e-9); decade <= to; ++decade) {
            if (decade - from > 0.3) {  // clear of the first label
                decades->append(ShortRate(std::pow(10.0, decade)), decade);
            }
        }
        return decades;
    }
    // Ticks on round values of the 1-2-5 series, some five across the span, and the axis no
    // wider than the span.
    const double first = plot.first;
    const double last = plot.last;
    // A span from 8640 to 10560 gives 1920 / 5 = 384, rounded up to a step of 500. The floor of 1
    // suits labels without decimals, which would repeat at finer steps, and keeps the value
    // positive when first and last are equal.
    const double step = RoundStep(std::max(1.0, (last - first) / 5));
    auto* linear = new QValueAxis;
    linear->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, ticks fall on multiples of the step, such as 9000 and 9500, rather than being
    // counted from the span's first rate.
    linear->setTickAnchor(0);
    linear->setTickInterval(step);
    linear->setRange(first, last);
    linear->setLabelFormat(QStringLiteral("%.0f"));
    return linear;
}

// The plot's deviation axis.
QValueAxis* MakeDeviationAxis(const DeviationPlot& plot, const LinkConditions& link) {
    // What is drawn, the one-percent lines among it, on round steps.
    double low = -1;
    double high = 1;
    for (const PlotRuns* runs : {&plot.best, &plot.calculator}) {
        for (const std::vector<PlotPoint>& run : *runs) {
            for (const PlotPoint& point : run) {
                const DeviationRange budget = BudgetPercent(point, link);
                low = std::min({low, point.deviationPercent, budget.lowestPercent});
                high = std::max({high, point.deviationPercent, budget.highestPercent});
            }
        }
    }
    const double yStep = RoundStep((high - low) / 8);
    auto* y = new QValueAxis;
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(yStep);
    // The limits go outward to whole steps, with at least a quarter step of clearance. With low -1
    // and high 1 the step is 0.5, and floor(-2.25) = -3 and ceil(2.25) = 3 give an axis from -1.5
    // to 1.5.
    y->setRange(std::floor(low / yStep - 0.25) * yStep, std::ceil(high / yStep + 0.25) * yStep);
    y->setLabelFormat(QStringLiteral("%.") + QString::number(Decimals(yStep)) +
                      QStringLiteral("f"));
    y->setTitleText(UiText(kDeviationAxis));
    return y;
}

}  // namespace

void CPlotPage::Draw(ComputedPlot&& computed) {
    // Stored before anything is drawn, because AxisValue and Summary read m_shown. This also
    // replaces the points that an earlier NearestPoint result refers to.
    m_shown = std::move(computed);
    const DeviationPlot& plot = m_shown.plot;
    const LinkConditions& link = m_shown.inputs.link;
    QChart* chart = m_chart->chart();
    // This deletes the old series, m_anchor's among them, so the pointer is cleared right after
    // it.
    chart->removeAllSeries();
    m_anchor = nullptr;
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        // removeAxis hands ownership back to the caller, so the axis has to be deleted here.
        delete axis;
    }

    QAbstractAxis* x = MakeRateAxis(plot);
    x->setTitleText(UiText(kRateAxis));

    QValueAxis* y = MakeDeviationAxis(plot, link);
    // Both axes must belong to the chart before a series can be attached to them.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    const auto add = [&](QXYSeries* series, const QString& name, bool inLegend) {
        series->setName(name);
        // The series has to join the chart first: attaching an axis needs it there, and its legend
        // marker exists only from then on.
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        chart->legend()->markers(series).front()->setVisible(inLegend);
        // The first series added becomes the one through which NearestPoint maps values to
        // positions. All share the same two axes, so any would do; when there are no runs it is a
        // one-percent line.
        if (m_anchor == nullptr) {
            m_anchor = series;
        }
    };
    // Each run of points, and the budget of each point's own times clock above and below it.
    const auto addRuns = [&](const PlotRuns& runs, const QString& name, const QString& budgetName,
                             const QColor& colour, const QColor& budgetColour) {
        // Only the first run's series appear in the legend, so a name is listed once however many
        // runs there are. The lower budget never appears, as it shares its name with the upper
        // one.
        bool first = true;
        for (const std::vector<PlotPoint>& run : runs) {
            // One series per run, so that no line is drawn across the gap between two runs.
            auto* series = new QLineSeries;
            series->setColor(colour);
            // A line through a single point would be invisible, so such a run shows its point as a
            // marker.
            series->setPointsVisible(run.size() == 1);
            // Dots: the budget steps wherever the times clock changes.
            auto* above = new QScatterSeries;
            auto* below = new QScatterSeries;
            for (QScatterSeries* budget : {above, below}) {
                budget->setColor(budgetColour);
                budget->setBorderColor(Qt::transparent);
                budget->setMarkerSize(3.5);
            }
            for (const PlotPoint& point : run) {
                const double at = AxisValue(point.rate);
                series->append(at, point.deviationPercent);
                above->append(at, BudgetPercent(point, link).highestPercent);
                below->append(at, BudgetPercent(point, link).lowestPercent);
            }
            add(series, name, first);
            add(above, budgetName, first);
            add(below, budgetName, false);
            first = false;
        }
    };
    addRuns(plot.best, UiText(kBest), UiText(kBestBudget), kBestColour, kBestBudgetColour);
    addRuns(plot.calculator, UiText(kWindow), UiText(kWindowBudget), kWindowColour,
            kWindowBudgetColour);
    for (const double level : {1.0, -1.0}) {
        auto* line = new QLineSeries;
        QPen pen(Qt::gray);
        pen.setStyle(Qt::DotLine);
        line->setPen(pen);
        line->append(AxisValue(plot.first), level);
        line->append(AxisValue(plot.last), level);
        // The two lines share one name, and the upper one alone stands in the legend.
        add(line, UiText(kOnePercent), level > 0);
    }
    chart->setTitle(UiText(kChartTitle)
                        .arg(m_shown.inputs.Clock())
                        .arg(QString::fromStdString(link.frame.Name())));
    // The status counts the points of the exhaustive best; those of the calculator's search are
    // not added.
    size_t rates = 0;
    for (const std::vector<PlotPoint>& run : plot.best) {
        rates += run.size();
    }
    m_chart->setAccessibleDescription(Summary());
    SetStatus(UiText(kDrawn, static_cast<qsizetype>(rates)).arg(plot.first).arg(plot.last));
}

// The result points into m_shown and holds until the next Draw; its point is null when nothing is
// near enough. Distances are measured in pixels as drawn, so the reach is the same for either
// span.
CPlotPage::NearPoint CPlotPage::NearestPoint(const QPoint& pos) const {
    NearPoint nearest;
    // Nothing has been drawn yet, so there is no series to map through.
    if (m_anchor == nullptr) {
        return nearest;
    }
    const QPointF at = m_chart->mapToScene(pos);
    // Distances are compared squared, against 144. A point 5 and 10 pixels off gives 125 and is
    // found; one exactly 12 pixels off is not.
    double best = kPointReach * kPointReach;
    // The calculator's points are tried first and a later one must be strictly nearer, so where
    // both series have a point at the same place the calculator's is reported.
    for (const bool calculator : {true, false}) {
        for (const std::vector<PlotPoint>& run :
             calculator ? m_shown.plot.calculator : m_shown.plot.best) {
            for (const PlotPoint& point : run) {
                const QPointF drawn = m_chart->chart()->mapToPosition(
                    QPointF(AxisValue(point.rate), point.deviationPercent), m_anchor);
                const QPointF offset = drawn - at;
                const double distance = QPointF::dotProduct(offset, offset);
                if (distance < best) {
                    best = distance;
                    nearest = {&point, calculator};
                }
            }
        }
    }
    return nearest;
}

QString CPlotPage::PointText(const QPoint& pos) const {
    const NearPoint near = NearestPoint(pos);
    if (near.point == nullptr) {
        return {};
    }
    const PlotPoint& point = *near.point;
    // The values fill the text's markers in the order given here. The registers are in
    // hexadecimal, padded with zeros: a divisor of 12 reads 000c.
    return UiText(kPoint)
        .arg(UiText(near.calculator ? kWindow : kBest))
        .arg(point.rate)
        .arg(DeviationText(point, m_shown.inputs.Clock(), 3, true))
        .arg(SignedPercent(BudgetPercent(point, m_shown.inputs.link).lowestPercent))
        .arg(SignedPercent(BudgetPercent(point, m_shown.inputs.link).highestPercent))
        .arg(point.settings.divisor, 4, 16, QLatin1Char('0'))
        .arg(point.settings.timesClock, 2, 16, QLatin1Char('0'))
        .arg(point.settings.prescaler, 2, 16, QLatin1Char('0'));
}

namespace {

// The points of runs: how many, and the lowest and highest deviation.
struct RunsSummary {
    // While this is 0, lowest and highest mean nothing, and Summary then writes that no rate was
    // reached.
    size_t points = 0;
    double lowest = 0;
    double highest = 0;
};

RunsSummary Summarise(const PlotRuns& runs) {
    RunsSummary summary;
    for (const std::vector<PlotPoint>& run : runs) {
        for (const PlotPoint& point : run) {
            // The first point replaces the initial 0 instead of being compared with it; otherwise
            // deviations from 0.2 to 0.5 would be reported with a lowest of 0.
            summary.lowest = summary.points == 0 ? point.deviationPercent
                                                 : std::min(summary.lowest, point.deviationPercent);
            summary.highest = summary.points == 0
                                  ? point.deviationPercent
                                  : std::max(summary.highest, point.deviationPercent);
            ++summary.points;
        }
    }
    return summary;
}

}  // namespace

QString CPlotPage::Summary() const {
    const DeviationPlot& plot = m_shown.plot;
    QString text = UiText(kChartTitle)
                       .arg(m_shown.inputs.Clock())
                       .arg(QString::fromStdString(m_shown.inputs.link.frame.Name())) +
                   QLatin1String(". ") + UiText(kSummarySpan).arg(plot.first).arg(plot.last);
    for (const bool calculator : {false, true}) {
        const RunsSummary runs = Summarise(calculator ? plot.calculator : plot.best);
        const char* series = calculator ? kWindow : kBest;
        text +=
            QLatin1Char(' ') +
            (runs.points == 0 ? UiText(kSummaryNone).arg(UiText(series))
                              : UiText(kSummarySeries, static_cast<qsizetype>(runs.points))
                                    .arg(UiText(series))
                                    .arg(SignedPercent(runs.lowest), SignedPercent(runs.highest)));
    }
    return text;
}

// One line for each point, the best's first and then the calculator's, so a rate that both reach
// has two lines. The fields below must keep the header's order; registers are decimal here, unlike
// in the tooltip.
QString CPlotPage::DataCsv() const {
    QString csv = QStringLiteral(
        "rate,series,divisor,timesClock,prescaler,deviationPercent,passesFromPercent,"
        "passesToPercent\n");
    for (const bool calculator : {false, true}) {
        for (const std::vector<PlotPoint>& run :
             calculator ? m_shown.plot.calculator : m_shown.plot.best) {
            for (const PlotPoint& point : run) {
                const DeviationRange passes = BudgetPercent(point, m_shown.inputs.link);
                // The same digits in every locale, rounded as the reports round them.
                csv +=
                    QStringList{QString::number(point.rate),
                                calculator ? QStringLiteral("calculator") : QStringLiteral("best"),
                                QString::number(point.settings.divisor),
                                QString::number(point.settings.timesClock),
                                QString::number(point.settings.prescaler),
                                DeviationText(point, m_shown.inputs.Clock(), 6, false),
                                QString::fromStdString(DecimalText(passes.lowestPercent, 6)),
                                QString::fromStdString(DecimalText(passes.highestPercent, 6))}
                        .join(QLatin1Char(',')) +
                    QLatin1Char('\n');
            }
        }
    }
    return csv;
}

void CPlotPage::CopyData() {
    // When MayExport says no, the clipboard and the status stay as they are.
    if (!MayExport()) {
        return;
    }
    QGuiApplication::clipboard()->setText(DataCsv());
    SetStatus(UiText(kDataCopied));
}

void CPlotPage::ShowPointTip(const QPoint& pos) {
    const QString text = PointText(pos);
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        // The tip stays while the pointer is inside the 5 by 5 pixel square around pos, for up to
        // a day (86400000 ms). A move beyond it brings another call, which shows the text for the
        // new place or hides the tip.
        QToolTip::showText(m_chart->viewport()->mapToGlobal(pos), text, m_chart->viewport(),
                           QRect(pos - QPoint(2, 2), QSize(5, 5)), 24 * 3600 * 1000);
    }
}

bool CPlotPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chart->viewport()) {
        // The chart's own handling of a resting pointer (a tooltip event) hides every tooltip
        // it does not know: the point's is shown on that event too, so that it stays while the
        // pointer rests on the point, however long.
        if (event->type() == QEvent::MouseMove) {
            ShowPointTip(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::ToolTip) {
            ShowPointTip(static_cast<QHelpEvent*>(event)->pos());
            // Consuming the event keeps it from the chart's own handler, which would hide the tip
            // just shown.
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const NearPoint near =
                NearestPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (near.point != nullptr) {
                // The rate is read before any receiver runs and the point is not used afterwards,
                // so a receiver may cause a new plot.
                emit rateChosen(near.point->rate);
            }
        }
    }
    // Moves and button releases are passed on as well, so the chart still handles them itself.
    return CWorkbenchPage::eventFilter(watched, event);
}

bool CPlotPage::SaveImage(const QString& fileName) {
    // WriteImage is given two ways to make the picture, both at the view's current size: painting
    // the view onto a painter it supplies, or taking a pixel copy of the widget.
    return WriteImage(
        fileName, m_chart->size(), m_chart->chart()->title(), QString(),
        [this](QPainter& painter) { m_chart->render(&painter); },
        [this] { return m_chart->grab().toImage(); });
}
