// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: runs the calculator window as the one main window, then ends.
#pragma once

#include <QApplication>

class CVeltraneDlg;

class CVeltraneApp : public QApplication {
    Q_OBJECT

public:
    CVeltraneApp(int& argc, char** argv);

    // Constructs the calculator, runs it modally and destroys it; returns false, since the
    // program ends with the window and needs no event loop of its own.
    bool InitInstance();

    CVeltraneDlg* m_pMainWnd = nullptr;
};
