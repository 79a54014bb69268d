// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench window beside the calculator: the configuration box, one tab per page (the
// standard rates at the clock, the settings for the desired rate, the deviation plot, the
// crystal finder, the link with a far end and the frame's timing) and a status line that names
// the page each message comes from. It starts from the calculator's last Calculate and follows
// it; its own boxes are read as veltrane-calc reads its options.
#pragma once

#include <QWidget>
#include <array>

#include "ui/deviation_plot.h"
#include "ui/workbench_models.h"

class CCrystalPage;
class CFramePage;
class CLinkPage;
class CPlotPage;
class CSettingsPage;
class CStandardRatesPage;
class CValueEdit;
class CWorkbenchPage;
class QChartView;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;

class CWorkbenchWnd final : public QWidget {
    Q_OBJECT

public:
    // Opens on start's configuration and rate.
    explicit CWorkbenchWnd(const WorkbenchInputs& start = {}, QWidget* parent = nullptr);
    ~CWorkbenchWnd() override;

    // Takes the calculator's configuration and desired rate, as its last Calculate or preset
    // left them, into the boxes and computes again; the desired rate stays the window's own
    // when the Calculate came from the window's Apply Crystal.
    void Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud, uint32_t desiredRate);

    // What the boxes hold, when every one reads; the pages show it.
    const WorkbenchInputs& Inputs() const { return m_inputs; }
    QTabWidget* Tabs() const { return m_tabs; }
    CStandardRatesPage* StandardRatesPage() const { return m_standardPage; }
    CSettingsPage* SettingsPage() const { return m_settingsPage; }
    CPlotPage* PlotPage() const { return m_plotPage; }
    CCrystalPage* CrystalPage() const { return m_crystalPage; }
    CLinkPage* LinkPage() const { return m_linkPage; }
    CFramePage* FramePage() const { return m_framePage; }

    CStandardRatesModel* StandardRatesModel() const;
    CSettingsModel* Settings() const;
    CCrystalModel* Crystals() const;
    QChartView* Chart() const;
    const DeviationPlot& Plot() const;
    bool IsPlotRunning() const;
    bool IsCrystalSearchRunning() const;
    void CopyStandardRates();
    bool ExportCsv(const QString& fileName);
    bool SaveImage(const QString& fileName);  // PNG, or SVG by the name's suffix
    void FindCrystals();
    void CancelCrystalSearch();
    // Reads the boxes where typing has not paused yet, then waits for the tables of the
    // configuration (for tests and the screenshots).
    void WaitForTables();
    // "<page>: <message>", the page's own latest message.
    QString StatusText() const;

    // Places the window inside the screen's available area, beside other where the area has
    // room (to its right first), else where it covers as little of other as it can; never
    // narrower than NeededSize, unless the area is.
    void PlaceBeside(const QWidget& other);
    // The least size at which every page shows what it is for.
    QSize NeededSize() const;

signals:
    // The user chose a crystal to try in the calculator.
    void crystalApplied(uint32_t crystalHz);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Input {
        kCrystal,
        kScale,
        kBound,
        kDesired,
        kFrame,
        kPpm,
        kFarEnd,
        kFarEndSampling,
        kInputCount
    };

    void BuildInputs(QWidget* box);
    void AddPage(CWorkbenchPage* page);
    // Reads every box, marks the bad ones and says why; true when all read.
    bool ReadInputs();
    void Recompute();
    void ShowStatus(const CWorkbenchPage& page);

    WorkbenchInputs m_inputs;
    std::array<CValueEdit*, kInputCount> m_edits{};
    std::array<QLabel*, kInputCount> m_errors{};
    QTimer* m_recompute = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    CStandardRatesPage* m_standardPage = nullptr;
    CSettingsPage* m_settingsPage = nullptr;
    CPlotPage* m_plotPage = nullptr;
    CCrystalPage* m_crystalPage = nullptr;
    CLinkPage* m_linkPage = nullptr;
    CFramePage* m_framePage = nullptr;
    bool m_placed = false;
    bool m_painted = false;   // the window's first paint has begun
    bool m_applying = false;  // while the calculator takes a crystal from a page
};
