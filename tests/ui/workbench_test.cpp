// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench window with real widgets, offscreen: its models, the plot's series, copying
// and saving, following the calculator, and its workers.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <clocale>
#include <cstring>

#include "resources/resource_ids.h"
#include "service/link_tables.h"
#include "tests/ui/message_box_catcher.h"
#include "tests/ui/mnemonics.h"
#include "ui/dialog_builder.h"
#include "ui/far_end_choice.h"
#include "ui/frame_page.h"
#include "ui/link_page.h"
#include "ui/settings_page.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_page.h"
#include "ui/workbench_wnd.h"

namespace {

// Gives the text as a table shows it, so the tests compare finished strings such as "+0.258 %",
// with sign, rounding and unit, and not the numbers behind them.
QString Cell(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// Only the desired rate is set. Crystal, scale and bound stay at the defaults of WorkbenchInputs,
// and the expected values below count on these being 72000000, 1 and 18000000; changing a default
// changes the numbers here.
WorkbenchInputs At72MHz(uint32_t desired) {
    WorkbenchInputs inputs;
    inputs.desiredRate = desired;
    return inputs;
}

}  // namespace

// Qt Test runs what stands under private slots as tests, apart from its reserved names such as
// initTestCase and the _data functions. The two static helpers therefore stand under a plain
// private section, and the slots resume after them. Each test builds its own windows and models;
// the clipboard is shared, so it is cleared before a copy is checked.
class WorkbenchTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test, so every window below is built with this
    // application name in place of the executable's, which Qt would fall back to.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    void modelsAreSound() {
        CStandardRatesModel rates;
        CSettingsModel settings;
        CCrystalModel crystals;
        // The testers are attached while the models are still empty, so they check the empty
        // state, the signals sent while filling and the filled state. In QtTest mode a broken
        // model rule fails the running test. They are declared after the models and so are
        // destroyed before them.
        QAbstractItemModelTester rateTester(&rates,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester settingsTester(
            &settings, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester crystalTester(
            &crystals, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rates.Compute(At72MHz(115200), {16161616});
        settings.Compute(At72MHz(115200), true);
        crystals.SetScores(RankCrystals({1843200, 18432000}, 1, 18000000, {9600, 115200}, {},
                                        [](size_t, size_t) { return true; }),
                           2);
        QCOMPARE(crystals.rowCount(), 2);
    }

    // The same rows as veltrane-calc --table 16161616 (tests/cli/expected/table_72m.txt).
    void standardRatesMatchTheCommandLine() {
        CStandardRatesModel rates;
        // The extra rate given in braces is appended after the standard ones, which is why the
        // last row is the one to read.
        rates.Compute(At72MHz(115200), {16161616});
        const int last = rates.rowCount() - 1;
        QCOMPARE(Cell(rates, last, 0), QStringLiteral("16161616"));
        QCOMPARE(Cell(rates, last, 1), QStringLiteral("no"));
        QCOMPARE(Cell(rates, last, 2), QStringLiteral("-"));  // as veltrane-calc prints no value
        // The best setting fills columns 9 to 15, its registers in hex. 72000000 * 8 / (1 * 4 * 9)
        // = 16000000, the prescaler counting in eighths. That is 161616 below the 16161616 asked
        // for, a deviation of -1.000 %, and the calculator's own search answers "no" for the same
        // rate.
        const QStringList best{"0001", "04", "09", "16000000", "-1.000 %", "+0.258 %", "! tight"};
        for (int i = 0; i < best.size(); ++i) {
            QCOMPARE(Cell(rates, last, 9 + i), best[i]);
        }
        // The row is found by its text, so the test does not depend on where the standard list
        // places 3500000. If the rate is missing, -1 stays and the QVERIFY below ends the test
        // before it can serve as a row number.
        int row3500000 = -1;
        for (int row = 0; row < rates.rowCount(); ++row) {
            if (Cell(rates, row, 0) == QStringLiteral("3500000")) {
                row3500000 = row;
            }
        }
        QVERIFY(row3500000 >= 0);
        // Columns 1 to 8 hold what the calculator's search finds. Prescaler 29 is hex for 41, so
        // the rate is 72000000 * 8 / (1 * 4 * 41) = 3512195.12, which is 12195.12 above 3500000,
        // or +0.348 %.
        const QStringList window{"yes",        "0001",     "04",       "29",
                                 "3512195.12", "+0.348 %", "+0.926 %", "\u2713 ok"};
        for (int i = 0; i < window.size(); ++i) {
            QCOMPARE(Cell(rates, row3500000, 1 + i), window[i]);
        }
        // The best setting has times clock 0f, that is 15, where the calculator's search took 4.
        // The two groups of columns must not be filled from the same result.
        QCOMPARE(Cell(rates, row3500000, 9), QStringLiteral("0001"));
        QCOMPARE(Cell(rates, row3500000, 10), QStringLiteral("0f"));
        // Column 8 is the verdict "✓ ok" compared above. Its background colour comes on top of the
        // words, so the verdict can still be read without it.
        QVERIFY(!rates.data(rates.index(row3500000, 8), Qt::BackgroundRole).isNull());
    }

    // The second argument of Compute picks the ranking: false for the first table, true for
    // ranking by margin. Computing again on the same model replaces the first table, so the later
    // checks read the new row 0.
    void settingsMarkTheWindowsChoice() {
        CSettingsModel settings;
        settings.Compute(At72MHz(115200), false);
        QVERIFY(settings.CalculatorRow() >= 0);
        // These columns are decimal, unlike the registers of the standard rates table: 72000000 *
        // 8 / (2 * 10 * 250) = 115200 exactly.
        QCOMPARE(Cell(settings, settings.CalculatorRow(), 2), QStringLiteral("2"));
        QCOMPARE(Cell(settings, settings.CalculatorRow(), 4), QStringLiteral("10"));
        QCOMPARE(Cell(settings, settings.CalculatorRow(), 6), QStringLiteral("250"));
        settings.Compute(At72MHz(5594176), true);  // by margin: times clock 13 first
        QCOMPARE(Cell(settings, 0, 4), QStringLiteral("13"));
        QCOMPARE(Cell(settings, 0, 11), QStringLiteral("+1.142 %"));
    }

    // Around 16161616 at 72 MHz the window's search accepts only 15.84 to 16.16 MBaud (times
    // clock 4, prescaler 9): one run of points, with gaps on either side.
    void plotSeriesHaveTheirGaps() {
        const WorkbenchInputs inputs = At72MHz(16161616);
        // The callback is asked again and again while the plot is computed, and returning true
        // lets it go on to its end. The stopped plot further down shows the other answer.
        const DeviationPlot plot = ComputeDeviationPlot(inputs, PlotSpan::AroundRate, 60,
                                                        [](size_t, size_t) { return true; });
        // The whole rates within 10 %: 14545454.4 and 17777777.6 lie on its edges.
        QCOMPARE(plot.first, 14545455u);
        // Both ends are rounded inwards, the first up and the last down. 17777778 would already be
        // a little more than 10 % above the desired rate.
        QCOMPARE(plot.last, 17777777u);
        // Each run is a stretch of neighbouring points that are drawn joined; a gap starts a new
        // run. The size is checked first because the lines below read the front run without asking
        // again.
        QCOMPARE(plot.calculator.size(), size_t{1});
        QVERIFY(plot.calculator.front().front().rate >= 15840000);
        QVERIFY(plot.calculator.front().back().rate <= 16161616);
        size_t shown = 0;
        for (const std::vector<PlotPoint>& run : plot.calculator) {
            for (const PlotPoint& point : run) {
                ++shown;
                // Each plotted point is put to the calculator's own search once more, so the curve
                // cannot show a rate that the calculator would refuse. The 1e-9 below allows for
                // floating-point rounding at exactly 1 %.
                QVERIFY(CalculatorLinkSetting(72000000, 1, 18000000, point.rate, {}).has_value());
                QVERIFY(std::abs(point.deviationPercent) <= 1.0 + 1e-9);
            }
        }
        // The accepted stretch is about 0.32 MBaud of the 3.23 MBaud plotted, roughly a tenth, so
        // only a small share of the points may belong to it.
        QVERIFY(shown > 0 && shown < 20);
        QVERIFY(!plot.best.empty());
        // sqrt(H) - 1 at 8N1: sqrt(320 / 306) - 1.
        QVERIFY(std::abs(plot.budgetPercent - 2.26200) < 1e-4);
        // Stopping it leaves nothing.
        size_t calls = 0;
        // The callback says yes four times and no at the fifth call. A stopped computation hands
        // back both series empty and not the points reached so far, so a half-finished plot cannot
        // be taken for a whole one.
        const DeviationPlot stopped = ComputeDeviationPlot(
            inputs, PlotSpan::Overview, 60, [&calls](size_t, size_t) { return ++calls < 5; });
        QVERIFY(stopped.calculator.empty() && stopped.best.empty());
    }

    void copyAndExport() {
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 18000000, 115200);
        // The tables need not be filled when Follow returns. Without this wait the row count and
        // the copied text could be those of a table that is still empty.
        workbench.WaitForTables();
        QGuiApplication::clipboard()->clear();
        workbench.CopyStandardRates();
        // The text ends each row with a newline, and SkipEmptyParts drops the empty piece after
        // the last one. What remains is the header and one line for each row, hence the + 1.
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), workbench.StandardRatesModel()->rowCount() + 1);
        QVERIFY(lines[0].startsWith(QStringLiteral("Rate\tCalculator finds\tDivisor (hex)\t")));
        // The first standard rate with its registers in hex: 1680 is 5760, 10 is 16 and 7d is 125,
        // so 72000000 * 8 / (5760 * 16 * 125) = 50.
        QVERIFY(lines[1].startsWith(QStringLiteral("50\tyes\t1680\t10\t7d\t50\t")));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rates.csv"));
        // The window exports the page in front, and a new window opens on the standard rates. The
        // status text further down names that page too.
        QVERIFY(workbench.ExportCsv(file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file's header has plain column names for programs to read, while the copied text
        // above carries the headings seen in the table.
        QVERIFY(written.readLine().startsWith("rate,accepted,divisor,"));
        // A folder that is not there: nothing written, and the window says why.
        QVERIFY(!workbench.ExportCsv(dir.filePath(QStringLiteral("missing/rates.csv"))));
        QVERIFY(
            workbench.StatusText().startsWith(QStringLiteral("Standard Rates: Could not write")));
        QVERIFY(workbench.SaveImage(dir.filePath(QStringLiteral("plot.svg"))));
        QVERIFY(QFile(dir.filePath(QStringLiteral("plot.svg"))).size() > 0);
    }

    void badValueIsMarkedNextToItsBox() {
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 18000000, 115200);
        // Relies on the crystal's box being the first line edit found in the window. The
        // accessible name is compared at once, so a new box placed before it shows up here and not
        // as a puzzling failure later.
        auto* crystal = workbench.findChildren<QLineEdit*>().front();
        QCOMPARE(crystal->accessibleName(), QStringLiteral("Crystal frequency in Hz"));
        crystal->setText(QStringLiteral("72M"));
        // QLineEdit sends textEdited for a user's typing but not for setText, so the test sends it
        // itself to have the value treated as typed.
        emit crystal->textEdited(crystal->text());
        // Looks through all labels for the whole message, so the test depends on the wording and
        // not on which label carries it.
        const auto said = [&workbench] {
            const QString why =
                QStringLiteral("'72M' is not a whole decimal number from 1 to 4294967295");
            for (const QLabel* label : workbench.findChildren<QLabel*>()) {
                if (label->text() == why) {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(said());
        QCOMPARE(workbench.Inputs().crystalHz, 72000000u);  // the tables keep the last good one
    }

    // The far end's oversampling is a percentage far end's: its box is off and unread while
    // the far end is unknown; on, a bad value is refused beside it as veltrane-calc refuses it.
    void farEndSamplingIsReadWithAPercentage() {
        CWorkbenchWnd workbench;
        // Finds a box by its accessible name and gives null if there is none; the QVERIFY below
        // checks both boxes before they are used.
        const auto box = [&workbench](const char* name) {
            QLineEdit* found = nullptr;
            for (QLineEdit* edit : workbench.findChildren<QLineEdit*>()) {
                found = edit->accessibleName() == QLatin1String(name) ? edit : found;
            }
            return found;
        };
        // Enters a value as a user would and then waits for the tables, so each check after a call
        // sees the outcome of that value.
        const auto type = [&workbench](QLineEdit* edit, const char* text) {
            edit->setText(QLatin1String(text));
            emit edit->textEdited(edit->text());
            workbench.WaitForTables();
        };
        QLineEdit* farEnd = box("Far end's rate error in percent");
        QLineEdit* sampling = box("Far end's receiver oversampling");
        QVERIFY(farEnd != nullptr && sampling != nullptr);
        QVERIFY(!sampling->isEnabled());
        QCOMPARE(sampling->text(), QStringLiteral("16"));
        // 33 lies outside 4 to 32, but with no percentage for the far end the box is not read, so
        // nothing is said about it. The same 33 is refused as soon as 1.5 is typed into the other
        // box.
        type(sampling, "33");
        QVERIFY(sampling->accessibleDescription().isEmpty());
        type(farEnd, "1.5");
        QVERIFY(sampling->isEnabled());
        QCOMPARE(
            sampling->accessibleDescription(),
            QStringLiteral("'33' is not a receiver's oversampling, a whole number from 4 to 32"));
        QVERIFY(!workbench.Inputs().link.farEndPpm);  // the last configuration that read
        type(sampling, "8");
        // The percentage is kept in parts per million: 1.5 % is 1.5 * 10000 = 15000. It arrives
        // only now, since the bad 33 held back the whole configuration and not just its own value.
        QCOMPARE(workbench.Inputs().link.farEndPpm, std::optional<int32_t>(15000));
        QCOMPARE(workbench.Inputs().link.farEndSampling, 8u);
        // The frame is timed against it: received there at 8.
        QVERIFY(workbench.FramePage()->Timing().has_value());
        QCOMPARE(workbench.FramePage()->Timing()->towardsFarEnd.oversampling, 8u);
        // Emptying the percentage makes the far end unknown again. The inputs then go back to an
        // oversampling of 16, although 8 was the last value typed into the box.
        type(farEnd, "");
        QVERIFY(!sampling->isEnabled());
        QCOMPARE(workbench.Inputs().link.farEndSampling, 16u);
    }

    void opensFromTheMenuAndFollowsCalculate() {
        CVeltraneDlg dlg;
        // The opener has to be set before the menu entry is triggered. This one builds the window
        // linked into the test program, so no module file is needed.
        dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
        {
            // The catcher lives just as long as OnInitDialog runs and takes the message boxes
            // raised meanwhile, which nobody could answer in an offscreen run.
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        QAction* entry = nullptr;
        // The entry is found by its full text, mnemonic sign and dots included, and then
        // triggered, so the link from the menu to the dialog is tested as well as the opening.
        for (QAction* action : dlg.GetSystemMenu()->actions()) {
            if (action->text() == QStringLiteral("&Workbench...")) {
                entry = action;
            }
        }
        QVERIFY(entry != nullptr);
        entry->trigger();
        // The cast gives null both when no window was opened and when it is of another class, so
        // the one check below covers both.
        auto* workbench = qobject_cast<CWorkbenchWnd*>(dlg.Workbench());
        QVERIFY(workbench != nullptr && workbench->isVisible());
        QCOMPARE(workbench->windowTitle(), QStringLiteral("Veltrane Workbench"));
        QCOMPARE(workbench->Inputs().crystalHz, 72000000u);  // the last Calculate, not the survey's
        QCOMPARE(workbench->Inputs().desiredRate, 18000000u);
        SetDlgItemText(dlg, IDC_DESIRED_BAUD, QStringLiteral("9600"));
        SetDlgItemText(dlg, IDC_CRYSTAL_FREQ, QStringLiteral("1843200"));
        dlg.OnCalculate();
        QCOMPARE(workbench->Inputs().desiredRate, 9600u);
        QCOMPARE(workbench->Inputs().crystalHz, 1843200u);
        entry->trigger();  // raised, not opened twice
        QCOMPARE(dlg.findChildren<CWorkbenchWnd*>().size(), 1);
        // Lets the plot's worker finish before the dialog and its workbench go out of scope.
        QTRY_VERIFY(!workbench->IsPlotRunning());
    }

    // Every mnemonic on screen opens one thing: the boxes', the tabs' and the current page's.
    void mnemonicsAreUniqueOnEachPage() {
        // SharedMnemonic returns an empty text when no letter is used twice. Otherwise its text
        // becomes the failure message, so the clash can be read from the test's log.
        CWorkbenchWnd workbench;
        workbench.show();
        const QString shared = SharedMnemonic(workbench);
        QVERIFY2(shared.isEmpty(), qPrintable(shared));
    }

    // Every table page exports what veltrane-calc --csv writes for the same table.
    void everyPageExportsTheCommandLinesCsv_data() {
        // Qt Test runs the test once for each row: eight exports in two locales make sixteen runs.
        QTest::addColumn<QStringList>("follow");  // crystal, scale, bound, desired
        QTest::addColumn<QStringList>("boxes");   // accessible name, text, ...
        // The page's place among the tabs: 0 standard rates, 1 settings, 3 crystal finder, 4 link.
        // The plot at 2 has no row here.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("locale");  // the workbench's; veltrane-calc's is C
        for (const char* locale : {"C", "de_DE.UTF-8"}) {
            AddExportRows(locale);
        }
    }

    void everyPageExportsTheCommandLinesCsv() {
        QFETCH(QStringList, follow);
        QFETCH(QStringList, boxes);
        QFETCH(int, tab);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, locale);
        // Numbers in the numeric conventions of the locale, as the program's are from the
        // user's environment.
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        // setlocale returns null and changes nothing when the machine lacks the locale, so the run
        // can be skipped before there is anything to restore. The earlier name was copied into a
        // QByteArray because a later setlocale call may overwrite the string it returned.
        if (std::setlocale(LC_ALL, locale.constData()) == nullptr) {
            QSKIP("This machine has no de_DE.UTF-8 locale");
        }
        // A failing check leaves the function early, so the guard puts the locale back on every
        // way out. Otherwise the tests that follow would run with German numbers.
        const auto restore = qScopeGuard([&before] {
            std::setlocale(LC_ALL, before.constData());
            QLocale::setDefault(QLocale::c());
        });
        // Qt's default locale is separate from the C library's, so both are set; a number
        // formatted through either would show a decimal comma if it followed the locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        ExportEqualsTheCommandLine(follow, boxes, tab, arguments);
    }

private:
    static void AddExportRows(const char* locale) {
        // The suffix keeps the row names of the two locales apart, so a failure tells which of
        // them it belongs to.
        const char* in = std::strcmp(locale, "C") == 0 ? "" : ", German";
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, in);
        };
        // Crystal, scale, bound and desired rate, in the order Follow takes them. Rows using this
        // list pass no crystal to veltrane-calc, so they also need its defaults to agree with
        // these values.
        const QStringList at72 = {"72000000", "1", "18000000", "115200"};
        row("standard rates") << QStringList{"1843200", "1", "115200", "9600"} << QStringList{} << 0
                              << QStringList{"--table", "--crystal", "1843200", "--max", "115200"}
                              << QByteArray(locale);
        row("standard rates, 9E1 against a fast far end")
            << at72 << QStringList{"Frame format", "9E1", "Far end's rate error in percent", "1.2"}
            << 0 << QStringList{"--table", "--frame", "9E1", "--far-end", "1.2"}
            << QByteArray(locale);
        row("settings") << at72 << QStringList{} << 1 << QStringList{"--alternatives=200", "115200"}
                        << QByteArray(locale);
        row("settings by margin, 50 ppm")
            << QStringList{"72000000", "1", "18000000", "5594176"}
            << QStringList{"Rank settings by", "1", "Crystal tolerance in ppm", "50"} << 1
            << QStringList{"--alternatives=200", "--rank", "margin", "--ppm", "50", "5594176"}
            << QByteArray(locale);
        row("settings by margin against a far end 1.5 % fast that samples at 8")
            << at72
            << QStringList{"Rank settings by",
                           "1",
                           "Far end's rate error in percent",
                           "1.5",
                           "Far end's receiver oversampling",
                           "8"}
            << 1 << QStringList{"--alternatives=200", "--rank", "margin", "--far-end", "1.5",
                                "--far-end-sampling", "8",      "115200"}
            << QByteArray(locale);
        // The rate generator stands before the clock because the boxes are filled in this order,
        // and on the Settings page the clock's box is off until a generator is chosen. A combo box
        // is given the index of its entry, here 1 for what the command line calls 16x.
        row("settings against a far-end UART, by margin")
            << at72
            << QStringList{"Rank settings by",      "1",       "Far end's rate generator", "1",
                           "Far end's clock in Hz", "16000000"}
            << 1 << QStringList{"--alternatives=200", "--rank",       "margin",
                                "--far-end-uart",     "16x,16000000", "115200"}
            << QByteArray(locale);
        row("crystal finder") << at72
                              << QStringList{"Rates the crystal must serve", "9600 115200 921600"}
                              << 3 << QStringList{"--find-crystal", "--top",  "1000",
                                                  "9600",           "115200", "921600"}
                              << QByteArray(locale);
        row("link") << QStringList{"72000000", "1", "921600", "115200"}
                    << QStringList{"Far end's rate generator", "3", "Far end's clock in Hz",
                                   "48000000"}
                    << 4
                    << QStringList{"--table", "--far-end-uart", "osr,48000000", "--max", "921600"}
                    << QByteArray(locale);
    }

    // Fills a new window with the row's values, exports the page and compares the file with the
    // output of veltrane-calc. The arguments are taken by value because --csv is appended to them.
    static void ExportEqualsTheCommandLine(const QStringList& follow, const QStringList& boxes,
                                           int tab, QStringList arguments) {
        CWorkbenchWnd workbench;
        workbench.Follow(follow[0].toUInt(), follow[1].toInt(), follow[2].toUInt(),
                         follow[3].toUInt());
        // The list holds pairs of name and value. The condition i + 1 < size passes over an empty
        // list and would leave out a last name without a value.
        for (qsizetype i = 0; i + 1 < boxes.size(); i += 2) {
            bool found = false;
            // The loop goes on after a match, so every widget with that name gets the value. The
            // Settings and Link pages both have a "Far end's rate generator", and the page under
            // test must be among those set.
            for (QWidget* box : workbench.findChildren<QWidget*>()) {
                if (box->accessibleName() != boxes[i]) {
                    continue;
                }
                found = true;
                // A line edit needs textEdited sent by hand after setText, while a combo box
                // announces a changed index by itself.
                if (auto* edit = qobject_cast<QLineEdit*>(box)) {
                    edit->setText(boxes[i + 1]);
                    emit edit->textEdited(edit->text());
                } else if (auto* choice = qobject_cast<QComboBox*>(box)) {
                    choice->setCurrentIndex(boxes[i + 1].toInt());
                }
            }
            // A name that matches no widget ends the test here; otherwise the comparison would run
            // on a table computed without that value.
            QVERIFY2(found, qPrintable(boxes[i]));
        }
        workbench.WaitForTables();
        auto* page = static_cast<CWorkbenchPage*>(workbench.Tabs()->widget(tab));
        // The crystal table is filled by a search that has to be started, while the other tables
        // follow the inputs by themselves.
        if (tab == 3) {
            workbench.FindCrystals();
            QTRY_VERIFY_WITH_TIMEOUT(!workbench.IsCrystalSearchRunning(), 60000);
        }
        workbench.LinkPage()->WaitForResult();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("table.csv"));
        QVERIFY2(page->ExportCsv(file), qPrintable(workbench.StatusText()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QProcess calc;
        calc.setStandardInputFile(QProcess::nullDevice());  // no rates there
        calc.start(QStringLiteral(VELTRANE_CALC), arguments << QStringLiteral("--csv"));
        QVERIFY(calc.waitForFinished(60000));
        // Compared byte for byte, so separators, digits and line ends must agree too.
        // waitForFinished above also fails if the program could not be started.
        QCOMPARE(written.readAll(), calc.readAllStandardOutput());
        // With no row selected Copy Rows gives the same rows, a line each under the header.
        auto* view = page->findChild<QTableView*>();
        view->clearSelection();
        QGuiApplication::clipboard()->clear();
        page->CopyRows();
        QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')),
                 view->model()->rowCount() + 1);
        // What the table shows is written alike: "+2.212 %", never "+2,212 %".
        const QAbstractItemModel& shown = *view->model();
        for (int column = 0; column < shown.columnCount(); ++column) {
            const QString text = shown.index(0, column).data().toString();
            QVERIFY2(!text.contains(QLatin1Char(',')), qPrintable(text));
        }
    }

private slots:

    // The pair's table (its export is above); Apply puts this end's crystal into the calculator, a
    // bad clock refuses.
    void linkPageAnswersForThePair() {
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 921600, 115200);
        CLinkPage* page = workbench.LinkPage();
        QCOMPARE(page->CrystalBox()->text(), QStringLiteral("72000000"));
        page->KindBox()->setCurrentIndex(3);  // osr
        page->ClockBox()->setText(QStringLiteral("48000000"));
        page->WaitForResult();
        int row115200 = -1;
        for (int row = 0; row < page->Model()->rowCount(); ++row) {
            if (Cell(*page->Model(), row, 0) == QStringLiteral("115200")) {
                row115200 = row;
            }
        }
        QVERIFY(row115200 >= 0);
        // 48000000 / (32 * 13) = 115384.6, which is 0.16 % above 115200.
        QCOMPARE(Cell(*page->Model(), row115200, 1), QStringLiteral("OSR=32 SBR=13"));
        // The spy must exist before the click, since it records only signals sent after it was
        // made. The crystal is changed to 14745600 first, so the signal is seen to carry the box's
        // value and not the 72000000 from Follow.
        QSignalSpy applied(&workbench, &CWorkbenchWnd::crystalApplied);
        page->CrystalBox()->setText(QStringLiteral("14745600"));
        page->ApplyButton()->click();
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.takeFirst().at(0).toUInt(), 14745600u);
        // The crystal is still a good value here; an unreadable clock for the far end is enough to
        // turn Apply off.
        page->ClockBox()->setText(QStringLiteral("16 MHz"));
        QVERIFY(!page->ApplyButton()->isEnabled());
    }

    // The Settings page's own far end: none leaves the window's, whose box the first choice
    // names; a kind ranks against that far end, and while its clock does not read nothing is
    // exported, the status line naming the box.
    void settingsPageTakesAFarEnd() {
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 18000000, 115200);
        workbench.WaitForTables();
        CSettingsPage* page = workbench.SettingsPage();
        CFarEndChoice* farEnd = page->FarEnd();
        QVERIFY(!farEnd->IsChosen() && !farEnd->ClockBox()->isEnabled());
        QVERIFY(!page->ShownInputs().link.farEndUart);
        farEnd->KindBox()->setCurrentIndex(1);
        page->WaitForResult();
        // Reads through the optional without a check, so the wait above is needed for the choice
        // to have reached the inputs shown.
        QCOMPARE(page->ShownInputs().link.farEndUart->kind, FarEndKind::Plain16);
        farEnd->ClockBox()->setText(QStringLiteral("16 MHz"));
        QTemporaryDir dir;
        QVERIFY(!page->ExportCsv(dir.filePath(QStringLiteral("settings.csv"))));
        QVERIFY2(page->Status().contains(QStringLiteral("Far end's clock in Hz: '16 MHz'")),
                 qPrintable(page->Status()));
    }

    void cancelledCrystalSearchLeavesNoWorker() {
        CWorkbenchWnd workbench;
        workbench.FindCrystals();
        workbench.CancelCrystalSearch();
        // Waits until the global thread pool is empty, which shows that the worker itself has
        // ended and not just that the window stopped listening. The end is reported through the
        // event loop, so the next check has to keep processing events.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QTRY_VERIFY(!workbench.IsCrystalSearchRunning());
        // Checked after the worker has gone, so a late result would be noticed if it replaced the
        // message about the cancelling.
        QCOMPARE(workbench.StatusText(),
                 QStringLiteral("Crystal Finder: Crystal search cancelled"));
        workbench.FindCrystals();  // a search run to its end fills the table
        QTRY_VERIFY_WITH_TIMEOUT(workbench.Crystals()->rowCount() > 0, 30000);
    }
};

// Supplies main with the application object that widgets need. The .moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
