// SPDX-License-Identifier: GPL-3.0-or-later
// Every window and dialog inside the screen's available area, on the screen the test is run on:
// ctest runs it on a 1600x1000 screen at scale 2 (800x500 for the windows) and on a 1280x800
// one at scale 1.
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>
#include <functional>

#include "tests/ui/message_box_catcher.h"
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/translation.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_link.h"
#include "ui/workbench_wnd.h"

namespace {

QString Describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QRect Area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Runs inspect on the next modal dialog shown, then closes it with done(0).
void InspectNextModal(const std::function<void(QDialog&)>& inspect) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        inspect(*dialog);
        dialog->done(0);
    });
    timer->start();
}

// The calculator after its start-up, shown where the program shows it.
void StartCalculator(CVeltraneDlg& dlg) {
    MessageBoxCatcher catcher;
    dlg.OnInitDialog();
    QRect frame(QPoint(0, 0), dlg.size());
    frame.moveCenter(Area().center());
    dlg.move(frame.topLeft());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

}  // namespace

class GeometryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    // The report keeps its text, icon, button and caption; taller than the screen, it scrolls
    // inside the box, whose button stays on the screen.
    void startUpReportFits() {
        QRect box;
        QRect ok;
        QString text;
        QString shownText;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool scrolls = false;
        InspectNextModal([&](QDialog& dialog) {
            auto& report = static_cast<QMessageBox&>(dialog);
            box = report.frameGeometry();
            QAbstractButton* button = report.button(QMessageBox::Ok);
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            text = report.text();
            shownText = report.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            caption = report.windowTitle();
            icon = report.icon();
            buttons = static_cast<int>(report.buttons().size());
            scrolls = report.findChild<QScrollArea*>() != nullptr;
        });
        CVeltraneDlg dlg;
        dlg.OnInitDialog();
        QVERIFY2(Area().contains(box), qPrintable(Describe(box) + " in " + Describe(Area())));
        QVERIFY2(box.contains(ok), qPrintable(Describe(ok) + " in " + Describe(box)));
        QFile expected(QStringLiteral(VELTRANE_SURVEY_REPORT));
        QVERIFY(expected.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString report = QString::fromUtf8(expected.readAll());
        QCOMPARE(text, report);
        QCOMPARE(shownText, report);
        QCOMPARE(caption, QStringLiteral("veltrane"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, 1);
        // At 800x500 the report is taller than the screen; at 1280x800 it is not.
        QCOMPARE(scrolls, Area().height() < 600);
    }

    void windowsFit_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("calculator") << "calculator";
        QTest::newRow("about box") << "about";
        QTest::newRow("workbench alone") << "workbench";
        QTest::newRow("workbench beside the calculator") << "beside";
        QTest::newRow("export dialog") << "export";
    }

    void windowsFit() {
        QFETCH(QString, window);
        CVeltraneDlg dlg;
        StartCalculator(dlg);
        QRect frame;
        if (window == QLatin1String("calculator")) {
            frame = dlg.frameGeometry();
        } else if (window == QLatin1String("about")) {
            InspectNextModal([&](QDialog& about) { frame = about.frameGeometry(); });
            dlg.OnSysCommand(0x0010, 0);
        } else if (window == QLatin1String("workbench")) {
            CWorkbenchWnd workbench;
            workbench.show();
            QVERIFY(QTest::qWaitForWindowExposed(&workbench));
            frame = workbench.frameGeometry();
            QVERIFY(workbench.width() >= std::min(workbench.NeededSize().width(), Area().width()));
        } else {
            dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
            dlg.OnWorkbench();
            auto* workbench = qobject_cast<CWorkbenchWnd*>(dlg.Workbench());
            QVERIFY(QTest::qWaitForWindowExposed(workbench));
            frame = workbench->frameGeometry();
            QVERIFY(workbench->width() >= workbench->NeededSize().width());
            if (window == QLatin1String("export")) {
                InspectNextModal([&](QDialog& files) { frame = files.frameGeometry(); });
                for (QPushButton* button : workbench->findChildren<QPushButton*>()) {
                    if (button->text() == QStringLiteral("E&xport CSV...") && button->isVisible()) {
                        button->click();
                    }
                }
            }
        }
        QVERIFY(!frame.isNull());
        QVERIFY2(Area().contains(frame), qPrintable(Describe(frame) + " in " + Describe(Area())));
    }

    // Beside the calculator where the screen has room; else over as little of it as it can,
    // with its title bar on the screen.
    void workbenchOpensBesideTheCalculator() {
        CVeltraneDlg dlg;
        StartCalculator(dlg);
        dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
        dlg.OnWorkbench();
        auto* workbench = qobject_cast<CWorkbenchWnd*>(dlg.Workbench());
        QVERIFY(QTest::qWaitForWindowExposed(workbench));
        const QRect calculator = dlg.frameGeometry();
        const QRect frame = workbench->frameGeometry();
        QVERIFY(frame.top() >= Area().top());
        const QRect shared = frame.intersected(calculator);
        const int needed = workbench->NeededSize().width();
        QVERIFY(workbench->width() >= needed);
        const int roomBeside =
            std::max(Area().right() - calculator.right(), calculator.left() - Area().left());
        if (roomBeside > needed + 16) {
            QVERIFY2(shared.isEmpty(), qPrintable(Describe(frame)));
        } else if (needed + 16 < roomBeside + calculator.width()) {
            // Over the calculator's edge only, from the side with the more room.
            QVERIFY2(shared.width() <= needed + 16 - roomBeside,
                     qPrintable(Describe(frame) + " over " + Describe(calculator)));
        }
    }

    // Each label of the calculator shows whole and ends at least a character's width before
    // the box on its row, in English and in the longer German; the group boxes' captions fit.
    void labelsClearOfTheirBoxes_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }

    void labelsClearOfTheirBoxes() {
        QFETCH(QLocale, locale);
        const auto english = qScopeGuard([] {
            for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        });
        QCOMPARE(InstallTranslations(*qApp, locale), locale.language() != QLocale::English);
        CVeltraneDlg dlg;
        const int gap = GetDialogBaseUnits(dlg.font()).x;
        int labels = 0;
        for (const QLabel* label : dlg.findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->buddy() == nullptr) {
                continue;  // the result fields and the icon
            }
            const QRect box = label->buddy()->geometry();
            const QString shown = label->text() + QStringLiteral(" at ") +
                                  Describe(label->geometry()) + QStringLiteral(", box at ") +
                                  Describe(box);
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(shown));
            QVERIFY2(label->geometry().right() < box.left(), qPrintable(shown));
            QVERIFY2(label->x() + label->sizeHint().width() + gap <= box.left(), qPrintable(shown));
            ++labels;
        }
        QCOMPARE(labels, 9);
        for (const QGroupBox* group : dlg.findChildren<QGroupBox*>()) {
            QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) < group->width(),
                     qPrintable(group->title()));
        }
        // The workbench's labels, on every page, each left of its box.
        labels = 0;
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        for (int tab = 0; tab < workbench.Tabs()->count(); ++tab) {
            workbench.Tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            for (const QLabel* label : workbench.findChildren<QLabel*>()) {
                if (label->buddy() == nullptr || !label->isVisible()) {
                    continue;
                }
                const QRect box(label->buddy()->mapTo(&workbench, QPoint(0, 0)),
                                label->buddy()->size());
                const QRect shownAt(label->mapTo(&workbench, QPoint(0, 0)), label->size());
                const QString shown = label->text() + QStringLiteral(" at ") + Describe(shownAt) +
                                      QStringLiteral(", box at ") + Describe(box);
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(shown));
                QVERIFY2(shownAt.right() < box.left(), qPrintable(shown));
                ++labels;
            }
        }
        // The configuration's 8 on each of the 6 pages, and the pages' own 8.
        QCOMPARE(labels, 8 * 6 + 8);
    }
};

QTEST_MAIN(GeometryTest)
#include "geometry_test.moc"
