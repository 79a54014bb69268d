// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/dialog_templates.h"

#include <array>
#include <cstdlib>

#include "resources/resource_ids.h"
#include "resources/text_marker.h"

namespace {

// Holds the program's two dialogs and its string table as compile-time constants and hands them
// out by resource id. The control arrays come first, each dialog then refers to its array through
// a span, and the two lookup functions at the end pick a dialog or a text. The constants live at
// namespace scope, so the spans, references and pointers given out stay valid for the whole run
// and no caller frees them. Texts leave here untranslated: the marker yields its text unchanged,
// and translation is left to the code that shows it.
constexpr uint32_t kEditStyles = kBorder | kAlignRight | kAutoHScroll | kTabStop;
constexpr uint32_t kLabelStyles = kGroup;
// No kTabStop here, so Tab passes over the result fields; the edit fields differ in carrying it.
constexpr uint32_t kResultStyles = kAlignRight | kSunken | kGroup;
// The initial text of all six result fields, left unmarked so that translation tools do not
// collect it.
constexpr const char* kResultPlaceholder = "15000000";

// The array size is deduced from the entries, so a control can be added without updating a count.
// Inserting or moving one changes the tab order: Tab now runs from Close over the two presets and
// Calculate to the crystal, divisor and desired rate edits. Close carries kDefaultButton, so Enter
// in an edit field closes rather than calculates. Edits and results share one column, from x = 123
// to 123 + 39 = 162.
constexpr std::array kCalculatorControls = {
    ControlTemplate{IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("Veltrane", "&Close"), 174,
                    164, 50, 14, kDefaultButton | kTabStop},
    ControlTemplate{IDC_PRESET_15M, ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("Veltrane", "1&5MBaud"), 170, 15, 50, 14, kTabStop},
    ControlTemplate{IDC_PRESET_18M, ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("Veltrane", "1&8MBaud"), 170, 34, 50, 14, kTabStop},
    ControlTemplate{IDC_CALCULATE, ControlKind::PushButton,
                    QT_TRANSLATE_NOOP("Veltrane", "C&alculate"), 174, 128, 50, 14, kTabStop},
    ControlTemplate{IDC_CRYSTAL_FREQ, ControlKind::Edit, "", 123, 16, 39, 12, kEditStyles},
    ControlTemplate{IDC_CLOCK_SCALE, ControlKind::Edit, "", 123, 34, 39, 12, kEditStyles},
    ControlTemplate{IDC_DESIRED_BAUD, ControlKind::Edit, "", 123, 52, 39, 12, kEditStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Desired Baudrate :"), 12, 54, 60, 8,
                    kLabelStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Next Higher Possible Baudrate :"), 12, 74, 101,
                    8, kLabelStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Next Lower Possible Baudrate :"), 12, 89, 100, 8,
                    kLabelStyles},
    ControlTemplate{IDC_NEXT_HIGHER, ControlKind::ResultField, kResultPlaceholder, 123, 74, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_NEXT_LOWER, ControlKind::ResultField, kResultPlaceholder, 123, 89, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Exact Baudrate :"), 12, 104, 100, 8,
                    kLabelStyles},
    ControlTemplate{IDC_EXACT_BAUD, ControlKind::ResultField, kResultPlaceholder, 123, 104, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Baudrate Divisor Value :"), 12, 36, 77, 8,
                    kLabelStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Crystal Frequency :"), 12, 18, 61, 8,
                    kLabelStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Divisor Value :"), 12, 134, 46, 8, kLabelStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Times Clock Value :"), 12, 150, 64, 8,
                    kLabelStyles},
    ControlTemplate{IDC_DIVISOR, ControlKind::ResultField, kResultPlaceholder, 123, 134, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_TIMES_CLOCK, ControlKind::ResultField, kResultPlaceholder, 123, 150, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Clock Prescaler :"), 12, 164, 100, 8,
                    kLabelStyles},
    ControlTemplate{IDC_PRESCALER, ControlKind::ResultField, kResultPlaceholder, 123, 164, 39, 10,
                    kResultStyles},
    ControlTemplate{IDC_STATIC, ControlKind::GroupBox,
                    QT_TRANSLATE_NOOP("Veltrane", "UART Settings (950) (hexadecimal settings)"), 6,
                    124, 162, 54, 0},
    ControlTemplate{IDC_STATIC, ControlKind::GroupBox,
                    QT_TRANSLATE_NOOP("Veltrane", "Baudrate Settings (decimal values)"), 6, 6, 219,
                    112, 0},
};

// The icon's text "128" is IDR_MAINFRAME written out, so the two must change together. The version
// macro has to be a string literal, as it is joined to the text before it at compile time.
constexpr std::array kAboutControls = {
    ControlTemplate{IDC_STATIC, ControlKind::Icon, "128", 11, 17, 20, 20, 0},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    "Veltrane Version " VELTRANE_VERSION_MAJOR_MINOR, 40, 10, 119, 8,
                    kNoPrefix | kGroup},
    ControlTemplate{IDC_STATIC, ControlKind::Label,
                    QT_TRANSLATE_NOOP("Veltrane", "Copyright (C) 2026 Veltrane"), 40, 25, 119, 8,
                    kGroup},
};

// The size must enclose the controls: the lower group box ends at 124 + 54 = 178 of 183, the wider
// one at 6 + 219 = 225 of 232.
constexpr DialogTemplate kCalculatorDialog{IDD_CALCULATOR_DIALOG,
                                           QT_TRANSLATE_NOOP("Veltrane", "Veltrane Application"),
                                           232,
                                           183,
                                           "MS Sans Serif",
                                           8,
                                           kCalculatorControls};
constexpr DialogTemplate kAboutDialog{
    IDD_ABOUTBOX,  QT_TRANSLATE_NOOP("Veltrane", "About Veltrane"), 235, 55, "MS Sans Serif", 8,
    kAboutControls};

}  // namespace

// Returns a reference to one of the constants above, so repeated calls with one id give the same
// object. A new dialog needs a case here as well as its template.
const DialogTemplate& GetDialogTemplate(int id) {
    switch (id) {
        case IDD_CALCULATOR_DIALOG:
            return kCalculatorDialog;
        case IDD_ABOUTBOX:
            return kAboutDialog;
        default:
            std::abort();  // a template the program does not have is a programming error
    }
}

// Never returns null, and unlike the dialog lookup it lets an unknown id pass without stopping the
// program.
const char* LoadResourceString(int id) {
    switch (id) {
        case IDS_ABOUTBOX:
            return QT_TRANSLATE_NOOP("Veltrane", "&About Veltrane...");
        default:
            return "";
    }
}
