// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_dlg.h"

#include <QKeyEvent>

#include "resources/resource_ids.h"
#include "ui/app_icon.h"
#include "ui/dialog_builder.h"

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildDialog(*this, GetDialogTemplate(IDD_ABOUTBOX), LoadAppIcon());
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
    // With no default button, Enter is the OK command.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
