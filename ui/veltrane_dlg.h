// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window: three inputs, two presets, Calculate, six result fields.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include "service/algorithm_survey.h"

#include "ui/workbench_link.h"

class QMenu;

class CVeltraneDlg : public QDialog {
    Q_OBJECT

public:
    // When the window's controls are made: at once, or, as the program starts, while the
    // start-up report is on the screen, which then need not wait for them. The window is whole
    // before it shows either way.
    enum class ControlsMade { AtOnce, WhileReportShown };

    explicit CVeltraneDlg(QWidget* parent = nullptr, ControlsMade made = ControlsMade::AtOnce);
    ~CVeltraneDlg() override;

    // Runs the start-up sequence, then the window until it closes.
    int DoModal();
    // The start-up sequence: About entry, icons, 18 MBaud preset, one Calculate and the survey
    // report, all before the window is first shown. With the controls made while the report is
    // shown, the About entry, the preset and the Calculate come with them, and the survey's clock
    // is set again after them, as the survey leaves it.
    bool OnInitDialog();

    void OnCalculate();
    void OnPreset15MBaud();
    void OnPreset18MBaud();
    // A preset: the crystal with clock scale 1, and the bound.
    void ApplyPreset(uint32_t crystalHz, uint32_t maxBaud);
    // System commands: the About entry (low four bits ignored), anything else as standard.
    void OnSysCommand(uint32_t id, int32_t lParam);
    void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                         std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm);

    // Puts the last Calculate's desired rate and results on the clipboard, as veltrane-calc
    // prints them.
    void OnCopyResults();
    // Opens the workbench window beside the calculator, or raises it when it is open; says so
    // in a message box when it cannot be opened.
    void OnWorkbench();
    // The open workbench window, or null.
    QWidget* Workbench() const;
    // How the workbench opens: by default through its module, from the program's library
    // folder, loaded then.
    void SetWorkbenchOpener(WorkbenchOpener opener) { m_openWorkbench = std::move(opener); }

    // The stand-in for the window manager's system menu: "&Close", "Copy &Results",
    // "&Workbench...", a separator, the About entry.
    QMenu* GetSystemMenu() const { return m_systemMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The template's controls, and the window's handlers on them.
    void MakeControls();
    // The start-up's picture: the 18 MBaud preset, the desired rate 18000000 and one Calculate.
    void StartPicture();
    void AppendAboutEntry();
    void ShowSystemMenu(const QPoint& globalPos);
    void CenterOnScreen();
    void TellWorkbench();
    // What the workbench follows: the configuration and rate of the last Calculate.
    WorkbenchInputs LastCalculated() const;

    QIcon m_hIcon;
    bool m_controlsMade = false;
    QMenu* m_systemMenu = nullptr;
    QAction* m_copyResults = nullptr;
    std::string m_resultLines;  // of the last Calculate that showed results; empty otherwise
    // The configuration and rate of the last Calculate that showed results (the survey changes
    // the module variables afterwards).
    uint32_t m_lastCrystalHz = 0;
    int32_t m_lastClockScale = 0;
    uint32_t m_lastMaxBaud = 0;
    uint32_t m_lastDesired = 0;
    WorkbenchOpener m_openWorkbench;
    std::unique_ptr<CWorkbenchLink> m_workbench;
};
