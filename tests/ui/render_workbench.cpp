// SPDX-License-Identifier: GPL-3.0-or-later
// Renders each tab of the workbench, at 72 MHz and 115200, to PREFIX-<tab>.png (offscreen):
//   render_workbench PREFIX   (scripts/screenshot.sh passes docs/workbench)
#include <QApplication>
#include <QTabWidget>
#include <QThreadPool>
#include <cstdio>
#include <iterator>

#include "ui/workbench_wnd.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render_workbench PREFIX\n", stderr);
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    CWorkbenchWnd workbench;  // 72 MHz, the 18 MBaud bound, 115200
    workbench.show();
    workbench.resize(1100, 700);  // after showing: the window keeps to the offscreen screen
    workbench.WaitForTables();
    workbench.FindCrystals();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    const char* names[] = {"standard-rates", "settings", "plot",
                           "crystal-finder", "link",     "frame-timing"};
    if (workbench.Tabs()->count() != static_cast<int>(std::size(names))) {
        std::fputs("render_workbench: a tab without a file name\n", stderr);
        return 1;
    }
    for (int tab = 0; tab < workbench.Tabs()->count(); ++tab) {
        workbench.Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        if (!workbench.grab().save(prefix + QLatin1Char('-') + QLatin1String(names[tab]) +
                                   QStringLiteral(".png"))) {
            return 1;
        }
    }
    return 0;
}
