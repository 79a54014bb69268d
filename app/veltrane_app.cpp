// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/veltrane_app.h"

#include "ui/translation.h"
#include "ui/veltrane_dlg.h"

CVeltraneApp::CVeltraneApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Lets a desktop shell match the window to its launcher (the X11 class, the Wayland app id).
    setDesktopFileName(QStringLiteral("com.veltrane.Veltrane"));
    // The windows in the user's language where there is a translation, else in English.
    InstallTranslations(*this);
}

bool CVeltraneApp::InitInstance() {
    // The start-up report comes first; the window's controls are made while it is shown.
    CVeltraneDlg dlg(nullptr, CVeltraneDlg::ControlsMade::WhileReportShown);
    m_pMainWnd = &dlg;
    dlg.DoModal();  // every way of closing it ends the program alike
    m_pMainWnd = nullptr;
    return false;
}
