// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench module, loaded as the calculator loads it: from the program's library folder,
// found from the program's own folder (here the built program's), offscreen. A module that
// cannot be loaded opens nothing and says why.
#include <QLineEdit>
#include <QtTest>

#include "tests/ui/message_box_catcher.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_loader.h"

class WorkbenchModuleTest : public QObject {
    Q_OBJECT

private slots:
    void opensAndFollowsThroughTheModule() {
        const QString path = WorkbenchModulePath(QStringLiteral(VELTRANE_PROGRAM_DIR));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const WorkbenchOpener open = ModuleWorkbenchOpener(path);
        QWidget parent;
        WorkbenchInputs start;
        start.crystalHz = 1843200;
        start.desiredRate = 9600;
        QString error;
        const std::unique_ptr<CWorkbenchLink> workbench = open(
            start, &parent, [](uint32_t) {}, error);
        QVERIFY2(workbench != nullptr, qPrintable(error));
        QWidget* window = workbench->Window();
        QCOMPARE(window->parentWidget(), &parent);
        QCOMPARE(window->windowTitle(), QStringLiteral("Veltrane Workbench"));
        const auto crystalBox = [window] { return window->findChildren<QLineEdit*>().front(); };
        QCOMPARE(crystalBox()->text(), QStringLiteral("1843200"));
        workbench->Follow(72000000, 1, 18000000, 115200);
        QCOMPARE(crystalBox()->text(), QStringLiteral("72000000"));
        // A second window comes from the module already loaded.
        QVERIFY(open(
                    start, &parent, [](uint32_t) {}, error) != nullptr);
    }

    void missingModuleIsSaid() {
        const QString path = WorkbenchModulePath(QStringLiteral(VELTRANE_PROGRAM_DIR "/missing"));
        QString error;
        QWidget parent;
        QVERIFY(ModuleWorkbenchOpener(path)(
                    {}, &parent, [](uint32_t) {}, error) == nullptr);
        QVERIFY2(error.contains(QStringLiteral("veltrane-workbench")), qPrintable(error));

        CVeltraneDlg dlg;
        dlg.SetWorkbenchOpener(ModuleWorkbenchOpener(path));
        MessageBoxCatcher catcher;
        dlg.OnWorkbench();
        QCOMPARE(dlg.Workbench(), nullptr);
        QTRY_COMPARE(catcher.Caught().size(), 1);
        QVERIFY(catcher.Caught().front().text.startsWith(
            QStringLiteral("The workbench could not be opened.")));
    }
};

QTEST_MAIN(WorkbenchModuleTest)
#include "workbench_module_test.moc"
