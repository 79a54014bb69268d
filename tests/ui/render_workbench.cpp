// SPDX-License-Identifier: GPL-3.0-or-later
// Renders each tab of the workbench, at 72 MHz and 115200, to PREFIX-<tab>.png (offscreen).
#include <QApplication>
#include <QTabWidget>
#include <QThreadPool>

#include "ui/workbench_wnd.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("workbench");
    CWorkbenchWnd workbench;  // 72 MHz, the 18 MBaud bound, 115200
    workbench.show();
    workbench.resize(1100, 700);  // after showing: the window keeps to the offscreen screen
    workbench.WaitForTables();
    workbench.FindCrystals();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    const char* names[] = {"standard-rates", "settings", "plot", "crystal-finder"};
    for (int tab = 0; tab < 4; ++tab) {
        workbench.Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        if (!workbench.grab().save(prefix + QLatin1Char('-') + QLatin1String(names[tab]) +
                                   QStringLiteral(".png"))) {
            return 1;
        }
    }
    return 0;
}
