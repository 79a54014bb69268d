// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in German, from the built-in translation, and in English without one.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "resources/dialog_templates.h"
#include "resources/resource_ids.h"
#include "tests/ui/message_box_catcher.h"
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/translation.h"
#include "ui/veltrane_dlg.h"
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
            if (control.kind == ControlKind::Edit || control.kind == ControlKind::ResultField ||
                control.kind == ControlKind::Icon) {
                continue;
            }
            QVERIFY2(shown.contains(QString::fromUtf8(control.text)), control.text);
        }
        MessageBoxCatcher catcher;
        dlg.OnInitDialog();
        QCOMPARE(MenuTexts(dlg),
                 (QStringList{"&Close", "Copy &Results", "&Workbench...", "&About Veltrane..."}));
        SetDlgItemText(dlg, IDC_DESIRED_BAUD, QString());
        dlg.OnCalculate();
        QCOMPARE(catcher.Caught().last().text,
                 QStringLiteral("The value for the desired baudrate is invalid"));
    }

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
        static const bool installed =
            InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(installed);
        CVeltraneDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Veltrane-Anwendung"));
        QVERIFY2(ShownTexts(dlg).contains(german), qPrintable(german));
    }

    // Each German label shows whole and ends before the box on its row.
    void germanLabelsFit() {
        CVeltraneDlg dlg;
        QVERIFY(dlg.windowTitle() != QStringLiteral("Veltrane Application"));
        int labels = 0;
        for (const QLabel* label : dlg.findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->buddy() == nullptr) {
                continue;  // the result fields and the icon
            }
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            QVERIFY2(label->geometry().right() < label->buddy()->geometry().left(),
                     qPrintable(label->text()));
            ++labels;
        }
        QCOMPARE(labels, 9);
        for (const QGroupBox* group : dlg.findChildren<QGroupBox*>()) {
            QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) < group->width(),
                     qPrintable(group->title()));
        }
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
        QCOMPARE(CAboutDlg(&dlg).windowTitle(), QString::fromUtf8("\u00dcber Veltrane"));
    }

    void germanWorkbench() {
        CWorkbenchWnd workbench;
        QCOMPARE(workbench.windowTitle(), QStringLiteral("Veltrane-Werkbank"));
        auto* tabs = workbench.findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        QVERIFY2(titles.contains(QStringLiteral("S&tandard-Baudraten")),
                 qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QString::fromUtf8("Quarzs&uche")), qPrintable(titles.join('|')));
        QVERIFY(ShownTexts(workbench).contains(QStringLiteral("Ta&ktskalierung:")));
    }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
