// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_wnd.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>

#include "model/uart.h"
#include "resources/crystal_catalogue.h"
#include "service/value_reading.h"
#include "ui/export_file.h"

namespace {

constexpr size_t kPlotPoints = 400;

struct InputField {
    const char* label;  // with its mnemonic
    const char* name;   // the accessible name
};

constexpr std::array<InputField, 7> kFields = {
    {{"C&rystal (Hz):", "Crystal frequency in Hz"},
     {"Clock sc&ale:", "Clock scale"},
     {"&Bound (baud):", "Highest rate considered"},
     {"&Desired rate:", "Desired rate in baud"},
     {"&Frame:", "Frame format"},
     {"Crystal pp&m:", "Crystal tolerance in ppm"},
     {"Far &end (%):", "Far end's rate error in percent"}}};

QTableView* NewTable(QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setAccessibleName(name);
    return view;
}

QString Refusal(const QString& text, const char* values) {
    return QStringLiteral("'%1' is not %2").arg(text, QString::fromUtf8(values));
}

}  // namespace

CWorkbenchWnd::CWorkbenchWnd(const WorkbenchInputs& start, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Veltrane Workbench"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_standardRates = new CStandardRatesModel(this);
    m_settings = new CSettingsModel(this);
    m_crystals = new CCrystalModel(this);

    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGroupBox(QStringLiteral("Configuration"));
    BuildInputs(inputs);
    layout->addWidget(inputs);
    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(QStringLiteral("Workbench tabs"));
    m_tabs->addTab(BuildStandardRatesTab(), QStringLiteral("S&tandard Rates"));
    m_tabs->addTab(BuildSettingsTab(), QStringLiteral("Setti&ngs"));
    m_tabs->addTab(BuildPlotTab(), QStringLiteral("P&lot"));
    m_tabs->addTab(BuildCrystalTab(), QStringLiteral("Cr&ystal Finder"));
    layout->addWidget(m_tabs, 1);
    // Ctrl+Tab and Ctrl+Shift+Tab go through the tabs from anywhere in the window.
    for (const auto& [keys, step] :
         {std::pair{QKeySequence::NextChild, 1}, std::pair{QKeySequence::PreviousChild, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        const int offset = step;
        connect(shortcut, &QShortcut::activated, this, [this, offset] {
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + offset + m_tabs->count()) %
                                    m_tabs->count());
        });
    }
    m_status = new QLabel;
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    m_recompute = new QTimer(this);
    m_recompute->setSingleShot(true);
    m_recompute->setInterval(150);
    connect(m_recompute, &QTimer::timeout, this, &CWorkbenchWnd::Recompute);
    connect(&m_plotJob, &QFutureWatcherBase::finished, this, &CWorkbenchWnd::ShowPlot);
    connect(&m_plotJob, &QFutureWatcherBase::progressValueChanged, m_plotProgress,
            &QProgressBar::setValue);
    connect(&m_crystalJob, &QFutureWatcherBase::finished, this, &CWorkbenchWnd::ShowCrystals);
    connect(&m_crystalJob, &QFutureWatcherBase::progressValueChanged, m_findProgress,
            &QProgressBar::setValue);
    resize(1000, 640);
    Follow(start.crystalHz, start.clockScale, start.maxBaud, start.desiredRate);
}

CWorkbenchWnd::~CWorkbenchWnd() {
    // No worker outlives the window.
    m_plotJob.cancel();
    m_crystalJob.cancel();
    m_plotJob.waitForFinished();
    m_crystalJob.waitForFinished();
}

void CWorkbenchWnd::BuildInputs(QWidget* box) {
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < kInputCount; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kFields[static_cast<size_t>(i)].label));
        auto* edit = new QLineEdit;
        edit->setAccessibleName(QString::fromUtf8(kFields[static_cast<size_t>(i)].name));
        label->setBuddy(edit);
        auto* error = new QLabel;
        error->setStyleSheet(QStringLiteral("color: #b00020"));
        error->setAccessibleName(QString::fromUtf8(kFields[static_cast<size_t>(i)].name) +
                                 QStringLiteral(" problem"));
        const int row = i % 4;
        const int column = i / 4 * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(error, row, column + 2);
        m_edits[static_cast<size_t>(i)] = edit;
        m_errors[static_cast<size_t>(i)] = error;
        connect(edit, &QLineEdit::textEdited, this, [this] { m_recompute->start(); });
    }
    m_edits[kFrame]->setText(QStringLiteral("8N1"));
    m_edits[kPpm]->setText(QStringLiteral("0"));
    m_edits[kFarEnd]->setPlaceholderText(QStringLiteral("unknown: half each"));
}

QWidget* CWorkbenchWnd::BuildStandardRatesTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_standardSorted = new QSortFilterProxyModel(this);
    m_standardSorted->setSourceModel(m_standardRates);
    m_standardSorted->setSortRole(Qt::UserRole);
    m_standardView = NewTable(m_standardSorted, QStringLiteral("Standard rates"));
    m_standardView->setSortingEnabled(true);
    m_standardView->sortByColumn(-1, Qt::AscendingOrder);
    layout->addWidget(m_standardView);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("&Copy Rows"));
    auto* exportCsv = new QPushButton(QStringLiteral("E&xport CSV..."));
    buttons->addWidget(copy);
    buttons->addWidget(exportCsv);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &CWorkbenchWnd::CopyStandardRates);
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_standardView);
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &CWorkbenchWnd::CopyStandardRates);
    connect(exportCsv, &QPushButton::clicked, this, [this] {
        const QString name = AskExportFileName(this, QStringLiteral("Export CSV"),
                                               QStringLiteral("standard-rates.csv"),
                                               QStringLiteral("CSV files (*.csv)"));
        if (!name.isEmpty()) {
            ExportCsv(name);
        }
    });
    return page;
}

QWidget* CWorkbenchWnd::BuildSettingsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Ran&k by:"));
    m_rankBy = new QComboBox;
    m_rankBy->addItems({QStringLiteral("Deviation"), QStringLiteral("Margin")});
    m_rankBy->setAccessibleName(QStringLiteral("Rank settings by"));
    label->setBuddy(m_rankBy);
    row->addWidget(label);
    row->addWidget(m_rankBy);
    row->addStretch();
    layout->addLayout(row);
    m_settingsView = NewTable(m_settings, QStringLiteral("Settings for the desired rate"));
    layout->addWidget(m_settingsView);
    connect(m_rankBy, &QComboBox::currentIndexChanged, this,
            [this] { m_settings->Compute(m_inputs, m_rankBy->currentIndex() == 1); });
    return page;
}

QWidget* CWorkbenchWnd::BuildPlotTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("S&pan:"));
    m_span = new QComboBox;
    m_span->addItems({QStringLiteral("0.9 to 1.1 times the desired rate"),
                      QStringLiteral("300 to the bound (logarithmic)")});
    m_span->setAccessibleName(QStringLiteral("Plot span"));
    label->setBuddy(m_span);
    m_plotProgress = new QProgressBar;
    m_plotProgress->setRange(0, 100);
    m_plotProgress->setAccessibleName(QStringLiteral("Plot progress"));
    m_plotCancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* save = new QPushButton(QStringLiteral("Save &Image..."));
    row->addWidget(label);
    row->addWidget(m_span);
    row->addWidget(m_plotProgress);
    row->addWidget(m_plotCancel);
    row->addStretch();
    row->addWidget(save);
    layout->addLayout(row);
    m_chart = new QChartView(new QChart);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setAccessibleName(QStringLiteral("Deviation plot"));
    layout->addWidget(m_chart, 1);
    connect(m_span, &QComboBox::currentIndexChanged, this, &CWorkbenchWnd::StartPlot);
    connect(m_plotCancel, &QPushButton::clicked, this, [this] { m_plotJob.cancel(); });
    connect(save, &QPushButton::clicked, this, [this] {
        const QString name =
            AskExportFileName(this, QStringLiteral("Save Image"), QStringLiteral("deviation.png"),
                              QStringLiteral("PNG images (*.png);;SVG images (*.svg)"));
        if (!name.isEmpty()) {
            SaveImage(name);
        }
    });
    return page;
}

QWidget* CWorkbenchWnd::BuildCrystalTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_crystalRates = new QLineEdit;
    m_crystalRates->setAccessibleName(QStringLiteral("Rates the crystal must serve"));
    QStringList standard;
    for (const uint32_t rate : ::StandardRates()) {
        if (rate <= 921600) {
            standard << QString::number(rate);
        }
    }
    m_crystalRates->setText(standard.join(QLatin1Char(' ')));
    auto* ratesLabel = new QLabel(QStringLiteral("Rate&s:"));
    ratesLabel->setBuddy(m_crystalRates);
    form->addRow(ratesLabel, m_crystalRates);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    m_find = new QPushButton(QStringLiteral("F&ind Crystals"));
    m_findCancel = new QPushButton(QStringLiteral("&Cancel Search"));
    m_findProgress = new QProgressBar;
    m_findProgress->setRange(0, 100);
    m_findProgress->setAccessibleName(QStringLiteral("Crystal search progress"));
    auto* apply = new QPushButton(QStringLiteral("A&pply Crystal"));
    row->addWidget(m_find);
    row->addWidget(m_findCancel);
    row->addWidget(m_findProgress);
    row->addStretch();
    row->addWidget(apply);
    layout->addLayout(row);
    m_crystalView = NewTable(m_crystals, QStringLiteral("Crystals ranked"));
    layout->addWidget(m_crystalView);
    connect(m_find, &QPushButton::clicked, this, &CWorkbenchWnd::FindCrystals);
    connect(m_findCancel, &QPushButton::clicked, this, &CWorkbenchWnd::CancelCrystalSearch);
    connect(apply, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = m_crystalView->selectionModel()->selectedRows();
        const uint32_t crystal = m_crystals->CrystalAt(rows.isEmpty() ? 0 : rows.front().row());
        if (crystal != 0) {
            emit crystalApplied(crystal);
            SetStatus(QStringLiteral("Crystal %1 Hz put into the calculator").arg(crystal));
        }
    });
    return page;
}

void CWorkbenchWnd::Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud,
                           uint32_t desiredRate) {
    m_edits[kCrystal]->setText(QString::number(crystalHz));
    m_edits[kScale]->setText(QString::number(clockScale));
    m_edits[kBound]->setText(QString::number(maxBaud));
    m_edits[kDesired]->setText(QString::number(desiredRate));
    m_recompute->stop();
    Recompute();
}

bool CWorkbenchWnd::ReadInputs() {
    WorkbenchInputs read = m_inputs;
    bool good = true;
    const auto text = [this](Input input) { return m_edits[input]->text(); };
    const auto say = [&](Input input, const QString& why) {
        m_errors[input]->setText(why);
        m_edits[input]->setStyleSheet(why.isEmpty() ? QString()
                                                    : QStringLiteral("border: 1px solid #b00020"));
        good = good && why.isEmpty();
    };
    const auto number = [&](Input input, int64_t lowest, int64_t highest, const char* values,
                            int64_t& value) {
        const std::optional<int64_t> parsed =
            ParseStrictDecimal(text(input).toStdString(), lowest, highest);
        say(input, parsed ? QString() : Refusal(text(input), values));
        value = parsed.value_or(0);
    };
    int64_t value = 0;
    number(kCrystal, 1, UINT32_MAX, kRateValues, value);
    read.crystalHz = static_cast<uint32_t>(value);
    number(kScale, INT32_MIN, INT32_MAX, kScaleValues, value);
    if (value == 0 && m_errors[kScale]->text().isEmpty()) {
        say(kScale, QString::fromUtf8(kScaleZero));
    }
    read.clockScale = static_cast<int32_t>(value);
    number(kBound, 1, UINT32_MAX, kRateValues, value);
    read.maxBaud = static_cast<uint32_t>(value);
    number(kDesired, 1, UINT32_MAX, kRateValues, value);
    read.desiredRate = static_cast<uint32_t>(value);
    const std::optional<FrameFormat> frame = ParseFrameFormat(text(kFrame).toStdString());
    say(kFrame, frame ? QString() : Refusal(text(kFrame), kFrameValues));
    read.link.frame = frame.value_or(FrameFormat{});
    number(kPpm, 0, 1000000, kPpmValues, value);
    read.link.crystalPpm = static_cast<uint32_t>(value);
    read.link.farEndPpm.reset();
    if (!text(kFarEnd).isEmpty()) {
        const std::optional<uint32_t> far = ParsePercentMillionths(text(kFarEnd).toStdString());
        say(kFarEnd, far ? QString() : Refusal(text(kFarEnd), kFarEndValues));
        read.link.farEndPpm = far;
    } else {
        say(kFarEnd, QString());
    }
    if (good && !IsClockInExactDomain(read.crystalHz, read.clockScale, read.maxBaud)) {
        say(kCrystal, QStringLiteral("The resulting clock frequency is out of range"));
    }
    if (good) {
        m_inputs = read;
    }
    return good;
}

void CWorkbenchWnd::Recompute() {
    if (!ReadInputs()) {
        return;  // the tables keep showing the last configuration that read
    }
    m_standardRates->Compute(m_inputs);
    m_settings->Compute(m_inputs, m_rankBy->currentIndex() == 1);
    if (m_settings->WindowRow() >= 0) {
        m_settingsView->selectRow(m_settings->WindowRow());
    }
    StartPlot();
}

void CWorkbenchWnd::StartPlot() {
    m_plotJob.cancel();  // a newer request replaces the older one
    const WorkbenchInputs inputs = m_inputs;
    const PlotSpan span = m_span->currentIndex() == 1 ? PlotSpan::Overview : PlotSpan::AroundRate;
    m_plotProgress->setValue(0);
    m_plotJob.setFuture(QtConcurrent::run([inputs, span](QPromise<DeviationPlot>& promise) {
        promise.setProgressRange(0, 100);
        DeviationPlot plot =
            ComputeDeviationPlot(inputs, span, kPlotPoints, [&promise](size_t done, size_t total) {
                promise.setProgressValue(static_cast<int>(done * 100 / total));
                return !promise.isCanceled();
            });
        if (!promise.isCanceled()) {
            promise.addResult(std::move(plot));
        }
    }));
}

void CWorkbenchWnd::ShowPlot() {
    if (m_plotJob.isCanceled() || m_plotJob.future().resultCount() == 0) {
        return;
    }
    m_plot = m_plotJob.result();
    QChart* chart = m_chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    QAbstractAxis* x = nullptr;
    if (m_plot.span == PlotSpan::Overview) {
        auto* log = new QLogValueAxis;
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        log->setRange(m_plot.first, m_plot.last);
        x = log;
    } else {
        auto* linear = new QValueAxis;
        linear->setRange(m_plot.first, m_plot.last);
        linear->setLabelFormat(QStringLiteral("%.0f"));
        x = linear;
    }
    x->setTitleText(QStringLiteral("Desired rate (baud)"));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Deviation (%)"));
    const double limit = std::max(1.5, m_plot.budgetPercent * 1.2);
    y->setRange(-limit, limit);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const auto addRuns = [&](const PlotRuns& runs, const QString& name, const QColor& colour) {
        bool first = true;
        for (const std::vector<PlotPoint>& run : runs) {
            auto* series = new QLineSeries;
            series->setName(name);
            series->setColor(colour);
            series->setPointsVisible(run.size() == 1);
            for (const PlotPoint& point : run) {
                series->append(point.rate, point.deviationPercent);
            }
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            if (!first) {
                chart->legend()->markers(series).front()->setVisible(false);
            }
            first = false;
            connect(series, &QLineSeries::hovered, this, &CWorkbenchWnd::OnPlotHovered);
            connect(series, &QLineSeries::clicked, this, &CWorkbenchWnd::OnPlotClicked);
        }
    };
    addRuns(m_plot.best, QStringLiteral("Exhaustive best"), QColor(0x1b, 0x3a, 0x5c));
    addRuns(m_plot.window, QStringLiteral("Window's search"), QColor(0xe0, 0x8a, 0x00));
    const auto addLine = [&](double level, const QString& name, const QColor& colour, bool legend) {
        auto* line = new QLineSeries;
        line->setName(name);
        QPen pen(colour);
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        line->append(m_plot.first, level);
        line->append(m_plot.last, level);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        chart->legend()->markers(line).front()->setVisible(legend);
    };
    addLine(1, QStringLiteral("\u00b11 % window"), Qt::gray, true);
    addLine(-1, QString(), Qt::gray, false);
    addLine(m_plot.budgetPercent, QStringLiteral("\u00b1budget at times clock 16"),
            QColor(0xb0, 0x00, 0x20), true);
    addLine(-m_plot.budgetPercent, QString(), QColor(0xb0, 0x00, 0x20), false);
    chart->setTitle(QStringLiteral("Deviation at %1 Hz, %2")
                        .arg(m_inputs.Clock())
                        .arg(QString::fromStdString(m_inputs.link.frame.Name())));
    m_plotProgress->setValue(100);
}

const PlotPoint* CWorkbenchWnd::NearestPlotPoint(double rate) const {
    const PlotPoint* nearest = nullptr;
    for (const PlotRuns* runs : {&m_plot.best, &m_plot.window}) {
        for (const std::vector<PlotPoint>& run : *runs) {
            for (const PlotPoint& point : run) {
                if (nearest == nullptr ||
                    std::abs(point.rate - rate) < std::abs(nearest->rate - rate)) {
                    nearest = &point;
                }
            }
        }
    }
    return nearest;
}

void CWorkbenchWnd::OnPlotHovered(const QPointF& point, bool state) {
    const PlotPoint* nearest = state ? NearestPlotPoint(point.x()) : nullptr;
    if (nearest == nullptr) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("%1 baud: %2 %, divisor %3, times clock %4, prescaler %5")
                           .arg(nearest->rate)
                           .arg(nearest->deviationPercent, 0, 'f', 3)
                           .arg(nearest->settings.divisor, 4, 16, QLatin1Char('0'))
                           .arg(nearest->settings.timesClock, 2, 16, QLatin1Char('0'))
                           .arg(nearest->settings.prescaler, 2, 16, QLatin1Char('0')),
                       m_chart);
}

void CWorkbenchWnd::OnPlotClicked(const QPointF& point) {
    if (const PlotPoint* nearest = NearestPlotPoint(point.x())) {
        m_edits[kDesired]->setText(QString::number(nearest->rate));
        Recompute();
    }
}

void CWorkbenchWnd::CopyStandardRates() {
    QModelIndexList rows;
    for (const QModelIndex& index : m_standardView->selectionModel()->selectedRows()) {
        rows << m_standardSorted->mapToSource(index);
    }
    QGuiApplication::clipboard()->setText(m_standardRates->ToText(rows, QLatin1Char('\t')));
}

bool CWorkbenchWnd::ExportCsv(const QString& fileName) {
    return WriteExport(fileName, m_standardRates->ToText({}, QLatin1Char(',')).toUtf8());
}

bool CWorkbenchWnd::SaveImage(const QString& fileName) {
    // Drawn into memory first: the image writers do not all tell a failed write.
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(m_chart->size());
        svg.setViewBox(m_chart->rect());
        svg.setTitle(windowTitle());
        QPainter painter(&svg);
        m_chart->render(&painter);
        painter.end();
    } else {
        m_chart->grab().save(&buffer, "PNG");
    }
    return WriteExport(fileName, image);
}

bool CWorkbenchWnd::WriteExport(const QString& fileName, const QByteArray& bytes) {
    QString why;
    if (bytes.isEmpty()) {
        why = QStringLiteral("nothing to write");
    } else if (WriteWholeFile(fileName, bytes, why)) {
        SetStatus(QStringLiteral("Wrote %1").arg(fileName));
        return true;
    }
    SetStatus(QStringLiteral("Could not write %1: %2; any old file is kept").arg(fileName, why));
    return false;
}

void CWorkbenchWnd::FindCrystals() {
    std::vector<uint32_t> rates;
    for (const QString& word : m_crystalRates->text().split(
             QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const std::optional<int64_t> rate = ParseStrictDecimal(word.toStdString(), 1, UINT32_MAX);
        if (!rate) {
            SetStatus(QStringLiteral("Rates: ") + Refusal(word, kRateValues));
            return;
        }
        rates.push_back(static_cast<uint32_t>(*rate));
    }
    if (rates.empty()) {
        SetStatus(QStringLiteral("Rates: give at least one rate"));
        return;
    }
    m_crystalJob.cancel();  // a newer search replaces the older one
    m_crystalRateCount = rates.size();
    const WorkbenchInputs inputs = m_inputs;
    m_findProgress->setValue(0);
    SetStatus(QStringLiteral("Searching the crystal catalogue..."));
    m_crystalJob.setFuture(
        QtConcurrent::run([inputs, rates](QPromise<std::vector<CrystalScore>>& promise) {
            promise.setProgressRange(0, 100);
            std::vector<CrystalScore> scores =
                RankCrystals(CrystalCatalogue(), inputs.clockScale, inputs.maxBaud, rates,
                             inputs.link, [&promise](size_t done, size_t total) {
                                 promise.setProgressValue(static_cast<int>(done * 100 / total));
                                 return !promise.isCanceled();
                             });
            if (!promise.isCanceled()) {
                promise.addResult(std::move(scores));
            }
        }));
}

void CWorkbenchWnd::CancelCrystalSearch() {
    m_crystalJob.cancel();
    SetStatus(QStringLiteral("Crystal search cancelled"));
}

void CWorkbenchWnd::ShowCrystals() {
    if (m_crystalJob.isCanceled() || m_crystalJob.future().resultCount() == 0) {
        return;
    }
    m_crystals->SetScores(m_crystalJob.result(), m_crystalRateCount);
    m_findProgress->setValue(100);
    SetStatus(QStringLiteral("Ranked %1 crystals").arg(m_crystals->rowCount()));
}

void CWorkbenchWnd::SetStatus(const QString& text) {
    m_status->setText(text);
}

QString CWorkbenchWnd::StatusText() const {
    return m_status->text();
}
