// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the calculator window as it stands after start-up to a PNG file:
//   render_window OUTPUT.png   (run with QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "tests/ui/message_box_catcher.h"
#include "ui/veltrane_dlg.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane"));
    if (argc != 2) {
        std::fputs("usage: render_window OUTPUT.png\n", stderr);
        return 2;
    }
    CVeltraneDlg dlg;
    {
        MessageBoxCatcher catcher;  // dismisses the survey report
        dlg.OnInitDialog();
    }
    dlg.show();
    QApplication::processEvents();
    if (!dlg.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "render_window: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
