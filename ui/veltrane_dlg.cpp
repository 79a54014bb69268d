// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/veltrane_dlg.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include "resources/resource_ids.h"
#include "service/algorithm_survey.h"
#include "service/clock_config.h"
#include "service/rate_service.h"
#include "service/result_text.h"
#include "ui/about_dlg.h"
#include "ui/accessible_values.h"
#include "ui/app_icon.h"
#include "ui/calculate.h"
#include "ui/dialog_builder.h"
#include "ui/shown_text.h"
#include "ui/workbench_loader.h"

namespace {

// The window's own texts besides its template's.
constexpr char kMenuClose[] = QT_TRANSLATE_NOOP("Veltrane", "&Close");
constexpr char kMenuCopyResults[] = QT_TRANSLATE_NOOP("Veltrane", "Copy &Results");
constexpr char kMenuWorkbench[] = QT_TRANSLATE_NOOP("Veltrane", "&Workbench...");
constexpr char kWorkbenchNotOpened[] =
    QT_TRANSLATE_NOOP("Veltrane", "The workbench could not be opened.\n\n");

}  // namespace

CVeltraneDlg::CVeltraneDlg(QWidget* parent, ControlsMade made)
    : QDialog(parent), m_hIcon(LoadAppIcon()) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    InstallAccessibleValues();
    if (made == ControlsMade::AtOnce) {
        MakeControls();
    }
    CreateUart();  // the window works on without a model only as far as nothing is queried
}

void CVeltraneDlg::MakeControls() {
    BuildDialog(*this, GetDialogTemplate(IDD_CALCULATOR_DIALOG), m_hIcon);
    m_controlsMade = true;
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(*this, IDCANCEL)), &QAbstractButton::clicked,
            this, &QDialog::reject);
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(*this, IDC_CALCULATE)),
            &QAbstractButton::clicked, this, &CVeltraneDlg::OnCalculate);
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(*this, IDC_PRESET_15M)),
            &QAbstractButton::clicked, this, &CVeltraneDlg::OnPreset15MBaud);
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(*this, IDC_PRESET_18M)),
            &QAbstractButton::clicked, this, &CVeltraneDlg::OnPreset18MBaud);

    // Shift+F10 and the Menu key open the focused edit box's own menu, as a right-click does.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
    }
}

CVeltraneDlg::~CVeltraneDlg() {
    DestroyUart();
}

int CVeltraneDlg::DoModal() {
    // Centred on its screen before the start-up report, which centres itself on the window's
    // screen while the window is hidden, and again once the controls have given it its size.
    CenterOnScreen();
    OnInitDialog();
    CenterOnScreen();
    // The first tab stop, Close, gets the focus.
    GetDlgItem(*this, IDCANCEL)->setFocus();
    return exec();
}

void CVeltraneDlg::CenterOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool CVeltraneDlg::OnInitDialog() {
    if (m_controlsMade) {
        AppendAboutEntry();
    }
    setWindowIcon(m_hIcon);  // one icon for the big and the small size; the report takes it too
    if (m_controlsMade) {
        StartPicture();
    }

    const std::string report = RunSurveyReport(
        [this](uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
               std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm) {
            SurveyAlgorithm(possibleRates, averageTcr, attemptedRates, tcrCounts, useNewAlgorithm);
        });
    if (m_controlsMade) {
        AfxMessageBox(this, QString::fromStdString(report));
        return true;
    }
    // Made while the report is shown, the controls cost the report nothing: on one core their
    // making took as long as the survey's counts, and came before the report. The window's menu,
    // of no use before the window shows, comes with them. The report is shown over no window,
    // with the window's icon: as its owner, the window, not on the screen yet, would have been
    // made for the screen before the box (half a millisecond of a start on one core).
    AfxMessageBox(
        nullptr, QString::fromStdString(report),
        [this] {
            MakeControls();
            AppendAboutEntry();
            StartPicture();
            ConfigureSurveyClock();  // as the survey, after the Calculate, leaves the model
        },
        m_hIcon);
    return true;
}

void CVeltraneDlg::StartPicture() {
    OnPreset18MBaud();
    SetDlgItemText(*this, IDC_DESIRED_BAUD, QStringLiteral("18000000"));
    OnCalculate();
}

void CVeltraneDlg::SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr,
                                   uint32_t& attemptedRates, std::array<uint32_t, 16>& tcrCounts,
                                   uint8_t useNewAlgorithm) {
    ::SurveyAlgorithm(possibleRates, averageTcr, attemptedRates, tcrCounts, useNewAlgorithm);
}

void CVeltraneDlg::OnCalculate() {
    for (const int id : {IDC_EXACT_BAUD, IDC_NEXT_LOWER, IDC_NEXT_HIGHER, IDC_DIVISOR,
                         IDC_TIMES_CLOCK, IDC_PRESCALER}) {
        SetDlgItemText(*this, id, QString());
    }

    const auto text = [this](int id) { return GetDlgItemText(*this, id).toStdString(); };
    m_resultLines.clear();
    const CalculateOutcome outcome =
        Calculate(text(IDC_DESIRED_BAUD), text(IDC_CRYSTAL_FREQ), text(IDC_CLOCK_SCALE));
    if (outcome.message != nullptr) {
        AfxMessageBox(this, UiText(outcome.message));
        return;
    }

    const RateQueryTexts texts = FormatQueryResult(outcome.result);
    m_resultLines = FormatResultLines(outcome.desiredRate, outcome.result);
    m_lastCrystalHz = g_crystalHz;
    m_lastClockScale = g_clockScale;
    m_lastMaxBaud = g_maxBaud;
    m_lastDesired = outcome.desiredRate;
    TellWorkbench();
    SetDlgItemText(*this, IDC_EXACT_BAUD, QString::fromStdString(texts.exactRate));
    SetDlgItemText(*this, IDC_DIVISOR, QString::fromStdString(texts.divisor));
    SetDlgItemText(*this, IDC_TIMES_CLOCK, QString::fromStdString(texts.timesClock));
    SetDlgItemText(*this, IDC_PRESCALER, QString::fromStdString(texts.prescaler));
    SetDlgItemText(*this, IDC_NEXT_LOWER, QString::fromStdString(texts.nextLowerRate));
    SetDlgItemText(*this, IDC_NEXT_HIGHER, QString::fromStdString(texts.nextHigherRate));
}

void CVeltraneDlg::OnPreset15MBaud() {
    const ClockConfig& preset = FindClockPreset("15M")->config;
    ApplyPreset(preset.crystalHz, preset.maxBaud);
}

void CVeltraneDlg::OnPreset18MBaud() {
    const ClockConfig& preset = FindClockPreset("18M")->config;
    ApplyPreset(preset.crystalHz, preset.maxBaud);
}

void CVeltraneDlg::ApplyPreset(uint32_t crystalHz, uint32_t maxBaud) {
    SetDlgItemText(*this, IDC_CRYSTAL_FREQ, QString::number(crystalHz));
    SetDlgItemText(*this, IDC_CLOCK_SCALE, QStringLiteral("1"));
    g_maxBaud = maxBaud;
    m_lastCrystalHz = crystalHz;
    m_lastClockScale = 1;
    m_lastMaxBaud = g_maxBaud;
    TellWorkbench();
}

void CVeltraneDlg::OnSysCommand(uint32_t id, int32_t /*lParam*/) {
    const uint32_t command = id & 0xFFF0u;
    if (command == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    if (command == SC_CLOSE) {
        reject();
    }
    // Moving, sizing and the other standard commands are the window manager's own on this
    // platform: nothing to do here.
}

void CVeltraneDlg::OnWorkbench() {
    if (m_workbench == nullptr) {
        if (!m_openWorkbench) {
            m_openWorkbench =
                ModuleWorkbenchOpener(WorkbenchModulePath(QCoreApplication::applicationDirPath()));
        }
        QString error;
        m_workbench = m_openWorkbench(
            m_lastDesired != 0 ? LastCalculated() : WorkbenchInputs{}, this,
            [this](uint32_t crystalHz) {
                // The calculator's results then belong to the crystal it shows.
                SetDlgItemText(*this, IDC_CRYSTAL_FREQ, QString::number(crystalHz));
                OnCalculate();
            },
            error);
        if (m_workbench == nullptr) {
            AfxMessageBox(this, UiText(kWorkbenchNotOpened) + error);
            return;
        }
    }
    QWidget* window = m_workbench->Window();
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* CVeltraneDlg::Workbench() const {
    return m_workbench != nullptr ? m_workbench->Window() : nullptr;
}

// The workbench follows the calculator: the configuration and rate of the last Calculate.
void CVeltraneDlg::TellWorkbench() {
    if (m_workbench != nullptr && m_lastDesired != 0) {
        const WorkbenchInputs last = LastCalculated();
        m_workbench->Follow(last.crystalHz, last.clockScale, last.maxBaud, last.desiredRate);
    }
}

WorkbenchInputs CVeltraneDlg::LastCalculated() const {
    WorkbenchInputs last;
    last.crystalHz = m_lastCrystalHz;
    last.clockScale = m_lastClockScale;
    last.maxBaud = m_lastMaxBaud;
    last.desiredRate = m_lastDesired;
    return last;
}

void CVeltraneDlg::OnCopyResults() {
    if (!m_resultLines.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(m_resultLines));
    }
}

void CVeltraneDlg::AppendAboutEntry() {
    m_systemMenu = new QMenu(this);
    QAction* close = m_systemMenu->addAction(UiText(kMenuClose));
    connect(close, &QAction::triggered, this, [this] { OnSysCommand(SC_CLOSE, 0); });
    m_copyResults = m_systemMenu->addAction(UiText(kMenuCopyResults));
    connect(m_copyResults, &QAction::triggered, this, &CVeltraneDlg::OnCopyResults);
    QAction* workbench = m_systemMenu->addAction(UiText(kMenuWorkbench));
    connect(workbench, &QAction::triggered, this, &CVeltraneDlg::OnWorkbench);
    connect(m_systemMenu, &QMenu::aboutToShow, this,
            [this] { m_copyResults->setEnabled(!m_resultLines.empty()); });
    const QString about = UiText(LoadResourceString(IDS_ABOUTBOX));
    if (about.isEmpty()) {
        return;
    }
    m_systemMenu->addSeparator();
    QAction* entry = m_systemMenu->addAction(about);
    connect(entry, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX, 0); });
}

void CVeltraneDlg::ShowSystemMenu(const QPoint& globalPos) {
    if (m_systemMenu != nullptr) {
        m_systemMenu->popup(globalPos);
    }
}

void CVeltraneDlg::contextMenuEvent(QContextMenuEvent* event) {
    ShowSystemMenu(event->globalPos());
}

namespace {

bool IsMenuKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

}  // namespace

void CVeltraneDlg::keyPressEvent(QKeyEvent* event) {
    // Reached from the buttons, which leave the menu keys alone: the window menu.
    if (IsMenuKey(*event)) {
        event->accept();
        const QWidget* focus = focusWidget();
        ShowSystemMenu(focus != nullptr ? focus->mapToGlobal(focus->rect().center())
                                        : mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CVeltraneDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && event->type() == QEvent::KeyPress &&
        IsMenuKey(*static_cast<QKeyEvent*>(event))) {
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
        QCoreApplication::sendEvent(edit, &menu);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
