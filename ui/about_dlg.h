// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: icon, version and notice; no buttons. Enter, Escape and the title bar close it.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // The owner is the window it is centred over and that it disables while it runs.
    explicit CAboutDlg(QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
