// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears as the workbench's messages change, and what it reads walking the
// pages and their tables. Offscreen, the platform's accessibility is made active as a screen
// reader's bridge makes it on a desktop (activating QAccessible alone only tells its observers),
// and every event Qt raises is recorded.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "ui/link_page.h"
#include "ui/workbench_wnd.h"

namespace {

// A change of an object's text, as the bridges pass it on: the text it shows from then on.
// (They pass a value change on only for an object with a value, a slider's.)
struct HeardText {
    QPointer<QObject> object;
    QString inserted;
};

std::vector<HeardText>& Heard() {
    static std::vector<HeardText> heard;
    return heard;
}

void Record(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextUpdated) {
        Heard().push_back(
            {event->object(), static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted()});
    } else if (event->type() == QAccessible::TextInserted) {
        Heard().push_back(
            {event->object(), static_cast<QAccessibleTextInsertEvent*>(event)->textInserted()});
    }
}

QLineEdit* Box(const QWidget& window, const QString& accessibleName) {
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == accessibleName) {
            return edit;
        }
    }
    return nullptr;
}

enum class Action { Export, ExportAgain, ExportIntoMissingFolder, TypeBadRate };

}  // namespace

Q_DECLARE_METATYPE(Action)

class AccessibleEventsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(Record);
    }

    void cleanupTestCase() {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }

    // Each message is heard as the text its label shows, on the status line or beside its box.
    void messagesAreHeard_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("start");
        QTest::newRow("Wrote on the status line") << Action::Export << "Standard Rates: Wrote ";
        QTest::newRow("Wrote again for a second export")
            << Action::ExportAgain << "Standard Rates: Wrote ";
        QTest::newRow("Could not write on the status line")
            << Action::ExportIntoMissingFolder << "Standard Rates: Could not write ";
        QTest::newRow("a message beside a box")
            << Action::TypeBadRate << "'fast' is not a whole decimal number";
    }

    void messagesAreHeard() {
        QFETCH(Action, action);
        QFETCH(QString, start);
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        workbench.WaitForTables();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rates.csv"));
        const QLabel* label = workbench.findChild<QLabel*>(QStringLiteral("status"));
        QVERIFY(label != nullptr);
        // Heard at once, or once the label lays its text out.
        const auto heard = [&label] {
            return std::any_of(Heard().begin(), Heard().end(), [label](const HeardText& text) {
                return text.object == label && text.inserted == label->text();
            });
        };
        if (action == Action::ExportAgain) {
            QVERIFY(workbench.ExportCsv(file));
            QTRY_VERIFY(heard());
        }
        Heard().clear();
        switch (action) {
            case Action::Export:
            case Action::ExportAgain:
                QVERIFY(workbench.ExportCsv(file));
                break;
            case Action::ExportIntoMissingFolder:
                QVERIFY(!workbench.ExportCsv(dir.filePath(QStringLiteral("missing/rates.csv"))));
                break;
            case Action::TypeBadRate: {
                QLineEdit* desired = Box(workbench, QStringLiteral("Desired rate in baud"));
                desired->setText(QStringLiteral("fast"));
                emit desired->textEdited(desired->text());
                QTRY_VERIFY(!desired->accessibleDescription().isEmpty());
                label = nullptr;
                for (const QLabel* beside : workbench.findChildren<QLabel*>()) {
                    if (beside->text() == desired->accessibleDescription()) {
                        label = beside;
                    }
                }
                QVERIFY(label != nullptr);
                break;
            }
        }
        QVERIFY2(label->text().startsWith(start), qPrintable(label->text()));
        QTRY_VERIFY2(heard(), qPrintable(label->text()));
        QTRY_VERIFY(!workbench.IsPlotRunning());
    }

    // Pages by their names, verdicts by their words, and every table, empty or full, walked
    // cell by cell without a complaint from Qt: first as the window opens, while its tables
    // are still empty or filling, then once they are full, through the same interfaces.
    void screenReadersWalkPagesAndTables() {
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints"))) {
                    warnings << message;
                }
            });
        const auto restore = qScopeGuard([old] { qInstallMessageHandler(old); });
        QStringList verdicts;
        const auto walk = [&workbench, &verdicts] {
            for (int tab = 0; tab < workbench.Tabs()->count(); ++tab) {
                QWidget* page = workbench.Tabs()->widget(tab);
                QCOMPARE(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name),
                         workbench.Tabs()->tabText(tab).remove(QLatin1Char('&')));
                workbench.Tabs()->setCurrentIndex(tab);
                for (QTableView* view : page->findChildren<QTableView*>()) {
                    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
                    for (int i = 0; i < table->childCount(); ++i) {
                        QAccessibleInterface* cell = table->child(i);
                        QVERIFY(cell != nullptr);
                        const QString text = cell->text(QAccessible::Name);
                        // A cell reads what its model holds now, not what it held when the
                        // cell was first asked for.
                        if (const QAccessibleTableCellInterface* at = cell->tableCellInterface()) {
                            const QModelIndex index =
                                view->model()->index(at->rowIndex(), at->columnIndex());
                            const QString held = index.data(Qt::AccessibleTextRole).toString();
                            QCOMPARE(text, held.isEmpty() ? index.data().toString() : held);
                        }
                        if (text == QStringLiteral("ok") || text == QStringLiteral("tight") ||
                            text.contains(QChar(0x2713)) || text.startsWith(QLatin1Char('!'))) {
                            verdicts << text;
                        }
                    }
                }
            }
        };
        walk();
        if (QTest::currentTestFailed()) {
            return;
        }
        workbench.WaitForTables();
        workbench.LinkPage()->WaitForResult();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        walk();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(!verdicts.isEmpty());
        for (const QString& verdict : verdicts) {
            QVERIFY2(verdict == QStringLiteral("ok") || verdict == QStringLiteral("tight"),
                     qPrintable(verdict));
        }
    }
};

QTEST_MAIN(AccessibleEventsTest)
#include "accessible_events_test.moc"
