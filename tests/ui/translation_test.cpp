// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in German, from the built-in translation, and in English without one.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "resources/dialog_templates.h"
#include "resources/resource_ids.h"
#include "tests/ui/message_box_catcher.h"
#include "tests/ui/mnemonics.h"
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/shown_text.h"
#include "ui/translation.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_link.h"
#include "ui/workbench_page.h"
#include "ui/workbench_wnd.h"

namespace {

// Every text the dialog's labels, buttons and group boxes show.
QStringList ShownTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        texts << group->title();
    }
    return texts;
}

// Leaves separators out, so the expected lists hold just the named entries. The menu must exist
// already, which is why the callers run OnInitDialog first.
QStringList MenuTexts(const CVeltraneDlg& dlg) {
    QStringList texts;
    for (const QAction* action : dlg.GetSystemMenu()->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

const QString kEmptyDesiredGerman =
    QString::fromUtf8("Der Wert f\u00fcr die gew\u00fcnschte Baudrate ist ungültig");

}  // namespace

// Qt Test runs the slots in the order they are declared, and the tests depend on it: the English
// ones need an application without a translation, and germanCalculator then installs the German
// one, which stays in place for the slots after it. A new English test belongs above
// germanCalculator, a German one below.
class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    // Run first: nothing is installed for English or the C locale, and every text is the
    // template's own.
    void englishIsTheSource_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    }

    void englishIsTheSource() {
        QFETCH(QLocale, locale);
        QVERIFY(!InstallTranslations(*qApp, locale));
        CVeltraneDlg dlg;
        const QStringList shown = ShownTexts(dlg);
        const DialogTemplate& calculator = GetDialogTemplate(IDD_CALCULATOR_DIALOG);
        QCOMPARE(dlg.windowTitle(), QString::fromUtf8(calculator.caption));
        for (const ControlTemplate& control : calculator.controls) {
            // Input boxes, result fields and icons are passed over. The text of every other
            // control must appear word for word among those ShownTexts gathers.
            if (control.kind == ControlKind::Edit || control.kind == ControlKind::ResultField ||
                control.kind == ControlKind::Icon) {
                continue;
            }
            QVERIFY2(shown.contains(QString::fromUtf8(control.text)), control.text);
        }
        // Must exist before OnInitDialog, which raises the survey report; the catcher closes that
        // box so that the test can go on.
        MessageBoxCatcher catcher;
        dlg.OnInitDialog();
        QCOMPARE(MenuTexts(dlg),
                 (QStringList{"&Close", "Copy &Results", "&Workbench...", "&About Veltrane..."}));
        // Counts in the singular and the plural, from the English plural forms.
        QCOMPARE(UiText("%n settings for %1 baud", 1).arg(9600),
                 QStringLiteral("1 setting for 9600 baud"));
        QCOMPARE(UiText("%n settings for %1 baud", 2).arg(9600),
                 QStringLiteral("2 settings for 9600 baud"));
        QCOMPARE(UiText("Copied %n rows", 1), QStringLiteral("Copied 1 row"));
        SetDlgItemText(dlg, IDC_DESIRED_BAUD, QString());
        dlg.OnCalculate();
        // The catcher also holds the survey report from OnInitDialog, so the refusal is the last
        // box and not the only one.
        QCOMPARE(catcher.Caught().last().text,
                 QStringLiteral("The value for the desired baudrate is invalid"));
    }

    // The row names are for the test log. Just the German text is looked up, and it may stand
    // anywhere in the window.
    void germanCalculator_data() {
        QTest::addColumn<QString>("german");
        QTest::newRow("crystal") << QStringLiteral("Quarzfrequenz :");
        QTest::newRow("clock scale") << QStringLiteral("Baudraten-Teilerwert :");
        QTest::newRow("desired") << QString::fromUtf8("Gew\u00fcnschte Baudrate :");
        QTest::newRow("next lower")
            << QString::fromUtf8("N\u00e4chsttiefere m\u00f6gliche Baudrate :");
        QTest::newRow("prescaler") << QStringLiteral("Takt-Vorteiler :");
        QTest::newRow("calculate") << QStringLiteral("Be&rechnen");
        QTest::newRow("close") << QString::fromUtf8("&Schlie\u00dfen");
        QTest::newRow("group") << QStringLiteral("UART-Einstellungen (950) (hexadezimale Werte)");
    }

    void germanCalculator() {
        QFETCH(QString, german);
        // This slot runs once for each of the eight rows. The static makes the first row install
        // the translation and keeps the answer for the other seven, so it isn't installed eight
        // times.
        static const bool installed =
            InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(installed);
        CVeltraneDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Veltrane-Anwendung"));
        QVERIFY2(ShownTexts(dlg).contains(german), qPrintable(german));
    }

    void germanMenuMessagesAndAbout() {
        CVeltraneDlg dlg;
        MessageBoxCatcher catcher;
        dlg.OnInitDialog();
        QCOMPARE(MenuTexts(dlg),
                 (QStringList{
                     QString::fromUtf8("&Schlie\u00dfen"), QStringLiteral("&Ergebnisse kopieren"),
                     QStringLiteral("&Werkbank..."), QString::fromUtf8("\u00dc&ber Veltrane...")}));
        SetDlgItemText(dlg, IDC_DESIRED_BAUD, QString());
        dlg.OnCalculate();
        QCOMPARE(catcher.Caught().last().text, kEmptyDesiredGerman);
        // The About box is never shown here: its title has to be in place once the constructor has
        // run.
        QCOMPARE(CAboutDlg(&dlg).windowTitle(), QString::fromUtf8("\u00dcber Veltrane"));
    }

    // Every text of both windows, each page filled and shown, in German: none of them is one of
    // the interface's English texts, and the counts take German plural forms.
    void germanWindowsShowNoEnglish() {
        QStringList english;
        QList<QRegularExpression> patterns;
        // The English texts to look for come from the translation source, so a message added there
        // is covered without a change to this test.
        QFile ts(QStringLiteral(VELTRANE_GERMAN_TS));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(ts.readAll());
        // For a plural message the second group captures the numerusform elements with their tags,
        // so it differs from the source and the message isn't skipped below as the same in both
        // languages.
        static const QRegularExpression kMessage(
            QStringLiteral("<source>(.*?)</source>\\s*<translation[^>]*>(.*?)</translation>"),
            QRegularExpression::DotMatchesEverythingOption);
        // The ampersand has to be replaced last. The text "&amp;lt;" stands for the four
        // characters "&lt;"; with the ampersand first, the next replacement would turn them into
        // "<".
        const auto unescape = [](QString text) {
            return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        };
        for (const QRegularExpressionMatch& match : kMessage.globalMatch(all)) {
            const QString source = unescape(match.captured(1));
            if (unescape(match.captured(2)) == source || source.size() < 3) {
                continue;  // the same in both languages ("ok", "1&5MBaud", "%1: %2")
            }
            if (source.contains(QLatin1Char('%'))) {
                // A text with values: its words between the values, as a pattern.
                QString pattern = QRegularExpression::escape(source);
                pattern.replace(QRegularExpression(QStringLiteral("%(\\d|n)")),
                                QStringLiteral(".*"));
                if (source.count(QLatin1Char(' ')) >= 2) {
                    patterns << QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                                   QRegularExpression::DotMatchesEverythingOption);
                }
            } else {
                english << source;
            }
        }
        // Guards against a check that passes because it has nothing to look for, for instance when
        // the expression no longer fits the file's layout.
        QVERIFY(english.size() > 100);

        CVeltraneDlg dlg;
        {
            // Lives only as long as the survey report needs it; the block ends before the
            // workbench is opened.
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        dlg.show();
        // OnWorkbench opens the workbench through this function, so it has to be set first.
        dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
        dlg.OnWorkbench();
        auto* workbench = qobject_cast<CWorkbenchWnd*>(dlg.Workbench());
        QVERIFY(workbench != nullptr);
        // The crystal search and the plot go on while the event loop runs, so the QTRY macros wait
        // for them by processing events. Texts gathered before they end would miss the filled
        // tables and charts.
        workbench->FindCrystals();
        QTRY_VERIFY_WITH_TIMEOUT(!workbench->IsCrystalSearchRunning(), 60000);
        workbench->WaitForTables();
        QTRY_VERIFY(!workbench->IsPlotRunning());
        QStringList shown;
        for (int tab = 0; tab < workbench->Tabs()->count(); ++tab) {
            // The status line is read again after each switch, and processEvents lets the window
            // react to the new tab before its texts are taken.
            workbench->Tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            // The cast is unchecked: whatever is added as a tab has to be a CWorkbenchPage.
            shown << workbench->Tabs()->tabText(tab) << workbench->StatusText()
                  << static_cast<CWorkbenchPage*>(workbench->Tabs()->widget(tab))->Status();
        }
        for (const QWidget* window :
             {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(workbench)}) {
            shown << window->windowTitle();
            for (const QWidget* widget : window->findChildren<QWidget*>()) {
                // Tooltips and the texts for screen readers are taken from every widget, whatever
                // its type; the branches below add what certain types show besides.
                shown << widget->accessibleName() << widget->accessibleDescription()
                      << widget->toolTip();
                if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                    shown << label->text();
                } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                    shown << button->text();
                } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
                    shown << group->title();
                } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
                    shown << edit->placeholderText();
                } else if (const auto* choice = qobject_cast<const QComboBox*>(widget)) {
                    for (int i = 0; i < choice->count(); ++i) {
                        shown << choice->itemText(i);
                    }
                } else if (const auto* view = qobject_cast<const QTableView*>(widget)) {
                    // Dereferenced without a check, so each table view in the two windows needs a
                    // model by now.
                    const QAbstractItemModel& model = *view->model();
                    for (int column = 0; column < model.columnCount(); ++column) {
                        shown << model.headerData(column, Qt::Horizontal).toString();
                        // Three rows stand for a column, which keeps long tables quick to read.
                        // std::min covers a table with fewer rows, and an empty one adds its
                        // headings alone.
                        for (int row = 0; row < std::min(model.rowCount(), 3); ++row) {
                            shown
                                << model.index(row, column).data().toString()
                                << model.index(row, column).data(Qt::AccessibleTextRole).toString();
                        }
                    }
                } else if (const auto* chart = qobject_cast<const QChartView*>(widget)) {
                    shown << chart->chart()->title();
                    for (const QAbstractAxis* axis : chart->chart()->axes()) {
                        shown << axis->titleText();
                    }
                    for (const QAbstractSeries* series : chart->chart()->series()) {
                        shown << series->name();
                    }
                }
            }
        }
        // Widgets without a tooltip or an accessible name have added empty texts, which say
        // nothing about the language.
        shown.removeAll(QString());
        QStringList found;
        for (const QString& text : shown) {
            // Compares whole texts, mnemonic sign and case included. An English word inside a
            // longer German text therefore doesn't count as a find.
            if (english.contains(text)) {
                found << text;
            }
            for (const QRegularExpression& pattern : patterns) {
                if (pattern.match(text).hasMatch()) {
                    found << text + QStringLiteral(" (") + pattern.pattern() + QLatin1Char(')');
                }
            }
        }
        // A text shown by several widgets is listed once, and the failure message then names the
        // finds one to a line.
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The count passed to UiText picks the plural form and fills %n, while arg fills %1: 1
        // gives "Einstellung" and 2 gives "Einstellungen".
        QCOMPARE(UiText("%n settings for %1 baud", 1).arg(9600),
                 QStringLiteral("1 Einstellung für 9600 Baud"));
        QCOMPARE(UiText("%n settings for %1 baud", 2).arg(9600),
                 QStringLiteral("2 Einstellungen für 9600 Baud"));
    }

    // In German too, every mnemonic on screen opens one thing: the boxes', the tabs' and the
    // current page's.
    void germanMnemonicsAreUniqueOnEachPage() {
        CWorkbenchWnd workbench;
        // SharedMnemonic takes labels and buttons only while they are visible. Without this call
        // it would compare little more than the tab titles.
        workbench.show();
        const QString shared = SharedMnemonic(workbench);
        QVERIFY2(shared.isEmpty(), qPrintable(shared));
    }

    // The window is never shown: title, tab texts and labels must be German as soon as it is
    // constructed.
    void germanWorkbench() {
        CWorkbenchWnd workbench;
        QCOMPARE(workbench.windowTitle(), QStringLiteral("Veltrane-Werkbank"));
        auto* tabs = workbench.findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        // Titles are compared with their mnemonic sign, so moving the "&" in the translation fails
        // here as well; the message then lists the titles found.
        QVERIFY2(titles.contains(QStringLiteral("S&tandard-Baudraten")),
                 qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QString::fromUtf8("Quarzs&uche")), qPrintable(titles.join('|')));
        QVERIFY(ShownTexts(workbench).contains(QStringLiteral("Ta&ktskalierung:")));
    }
};

// Creates the QApplication that qApp refers to above and runs the slots. The moc file is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
