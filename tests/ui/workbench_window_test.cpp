// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench as a desktop window, offscreen with real widgets: keys, the idle state, the
// first paint before the pages fill, the boxes' sizes, placement beside the calculator, the
// plot's axes and pointer, copying in the order shown, the crystal finder's rates and Apply, and
// what a screen reader is told.
#include <QAccessible>
#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>
#include <optional>
#include <set>
#include <utility>

#include "resources/resource_ids.h"
#include "tests/ui/message_box_catcher.h"
#include "ui/crystal_page.h"
#include "ui/dialog_builder.h"
#include "ui/link_page.h"
#include "ui/plot_page.h"
#include "ui/standard_rates_page.h"
#include "ui/veltrane_dlg.h"
#include "ui/workbench_wnd.h"

namespace {

// Finds a box by the exact name a screen reader is given, so the tests do not depend on the
// layout. The result is null if no box has that name, and most callers use it unchecked.
QLineEdit* Box(const QWidget& window, const QString& accessibleName) {
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == accessibleName) {
            return edit;
        }
    }
    return nullptr;
}

// The text is compared as set, so the mnemonic sign belongs to it: "&Cancel" stops the plot and
// "Cancel Searc&h" the crystal search.
QPushButton* Button(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Stands in for typing where single keys do not matter. setText alone does not send textEdited,
// the signal QLineEdit keeps for a user's edits, so it is sent here.
void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
}

// The calculator's workbench, opened on the window linked into this test.
CWorkbenchWnd* OpenWorkbench(CVeltraneDlg& dlg) {
    // The opener must be in place before OnWorkbench asks for it. The cast gives null if no window
    // came up or if it is of another class.
    dlg.SetWorkbenchOpener(OpenLinkedWorkbench);
    dlg.OnWorkbench();
    return qobject_cast<CWorkbenchWnd*>(dlg.Workbench());
}

}  // namespace

// Each test builds its own windows, so the order of the tests does not matter. Clipboard and
// tooltip belong to the whole application: the clipboard is cleared before each copy, and the
// tooltip is hidden after use.
class WorkbenchWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    void keysMoveBetweenPages_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("step");
        // The step is the change of page expected from the key: 1 for the next page, -1 for the
        // one before.
        QTest::newRow("Ctrl+Tab") << QKeyCombination(Qt::CTRL, Qt::Key_Tab) << 1;
        QTest::newRow("Ctrl+PgDn") << QKeyCombination(Qt::CTRL, Qt::Key_PageDown) << 1;
        // Qt reports Tab pressed together with Shift as Key_Backtab, so that is the key to send
        // here.
        QTest::newRow("Ctrl+Shift+Tab")
            << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Backtab) << -1;
        QTest::newRow("Ctrl+PgUp") << QKeyCombination(Qt::CTRL, Qt::Key_PageUp) << -1;
    }

    void keysMoveBetweenPages() {
        QFETCH(QKeyCombination, key);
        QFETCH(int, step);
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        workbench.activateWindow();
        QLineEdit* desired = Box(workbench, QStringLiteral("Desired rate in baud"));
        desired->setFocus();
        const int count = workbench.Tabs()->count();
        // The key goes to a line edit with the focus, as it would while someone is typing. It must
        // still change the page and not be used up by the box.
        QTest::keyClick(desired, key.key(), key.keyboardModifiers());
        // A new window starts on page 0, so one step back must come round to the last page. Adding
        // count keeps the left side of % from being negative: with five pages, (-1 + 5) % 5 = 4.
        QCOMPARE(workbench.Tabs()->currentIndex(), (step + count) % count);
    }

    // When nothing runs, Cancel is off and no progress shows; a finished or cancelled job says
    // so, named after its page.
    void idleStateShowsNothingRunning() {
        CWorkbenchWnd workbench;
        workbench.show();
        // Showing the window starts the plot, so the idle state is there to check only once that
        // has ended.
        QTRY_VERIFY(!workbench.IsPlotRunning());
        for (QPushButton* cancel : {Button(workbench, QStringLiteral("&Cancel")),
                                    Button(workbench, QStringLiteral("Cancel Searc&h"))}) {
            QVERIFY(cancel != nullptr && !cancel->isEnabled());
        }
        for (const QProgressBar* progress : workbench.findChildren<QProgressBar*>()) {
            // isHidden tells whether the bar itself was hidden. A bar on a page behind another is
            // not visible in any case, so isVisible would prove nothing. A QProgressBar that was
            // reset has a value below its minimum, hence <= 0.
            QVERIFY(progress->isHidden() && progress->value() <= 0);
        }
        // The status text belongs to the page in front. The plot has already reported its end, but
        // the crystal page has said nothing yet.
        workbench.Tabs()->setCurrentIndex(3);
        QVERIFY(workbench.StatusText().isEmpty());  // nothing said on this page yet
        workbench.FindCrystals();
        QVERIFY(Button(workbench, QStringLiteral("Cancel Searc&h"))->isEnabled());
        QVERIFY(workbench.StatusText().startsWith(QStringLiteral("Crystal Finder: Searching")));
        workbench.CancelCrystalSearch();
        // The button must be off as soon as the cancelling is asked for, without waiting for the
        // worker to stop.
        QVERIFY(!Button(workbench, QStringLiteral("Cancel Searc&h"))->isEnabled());
        workbench.Tabs()->setCurrentIndex(2);
        // Back on the plot's page its own message is there again; the search has not replaced it.
        QVERIFY(workbench.StatusText().startsWith(QStringLiteral("Plot: 400 rates")));
    }

    // The window paints before its pages take their results, then fills them with what a
    // window never shown shows; asked for its tables before its first paint, it fills them then.
    void paintsFirstAndFillsAfter() {
        // Joins the text of both tables into one string, so a single comparison covers all their
        // cells.
        const auto tables = [](const CWorkbenchWnd& window) {
            return window.StandardRatesModel()->ToText({}, QLatin1Char(',')) +
                   window.Settings()->ToText({}, QLatin1Char(','));
        };
        // This window is never shown. Its tables are the reference for the two windows below that
        // are.
        CWorkbenchWnd hidden;
        hidden.WaitForTables();
        QVERIFY(hidden.StandardRatesModel()->rowCount() > 0);

        // Notes the state at the moment of the window's first paint. The optional is empty until
        // then, so later paints do not overwrite it, and returning false lets the paint go on to
        // the window. The object is declared before the workbench it watches and so outlives it.
        struct FirstPaint : QObject {
            const CWorkbenchWnd* window = nullptr;
            std::optional<std::pair<int, bool>> rowsAndPlotRunning;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (watched == window && event->type() == QEvent::Paint && !rowsAndPlotRunning) {
                    rowsAndPlotRunning = {window->StandardRatesModel()->rowCount(),
                                          window->IsPlotRunning()};
                }
                return false;
            }
        } firstPaint;
        CWorkbenchWnd workbench;
        firstPaint.window = &workbench;
        // Installed before show, since the first paint could otherwise pass unseen.
        workbench.installEventFilter(&firstPaint);
        workbench.show();
        QTRY_VERIFY(firstPaint.rowsAndPlotRunning.has_value());
        // At the first paint the table has no rows and the plot is already being computed: the
        // window appears without waiting for either.
        QCOMPARE(*firstPaint.rowsAndPlotRunning, std::pair(0, true));
        QTRY_VERIFY(!workbench.IsPlotRunning());
        QTRY_COMPARE(tables(workbench), tables(hidden));

        // Here the tables are asked for right after show, before events have been processed.
        // WaitForTables must fill them itself and not rely on the paint that has yet to come.
        CWorkbenchWnd asked;
        asked.show();
        asked.WaitForTables();
        QCOMPARE(tables(asked), tables(hidden));
    }

    // A message never takes room from its box, and the window is its old size once the value
    // is fixed.
    void messagesLeaveBoxesAndWindowAlone() {
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        QLineEdit* crystal = Box(workbench, QStringLiteral("Crystal frequency in Hz"));
        // The alignment also holds a vertical part, so the horizontal one is masked out before
        // comparing.
        QCOMPARE(crystal->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // 4294967295 is the highest value the box accepts, and with ten digits among the longest.
        // It must fit inside the box without scrolling.
        Type(crystal, QStringLiteral("4294967295"));
        // The layout has to settle before anything is measured; the sizes taken below are the ones
        // every later state is compared with.
        QApplication::processEvents();
        QVERIFY(crystal->fontMetrics().horizontalAdvance(crystal->text()) <
                crystal->contentsRect().width());
        const QSize box = crystal->size();
        const QSize window = workbench.size();
        // Eleven digits, above the 4294967295 allowed, so a message must appear.
        Type(crystal, QStringLiteral("99999999999"));
        QTRY_VERIFY(!crystal->accessibleDescription().isEmpty());
        QCOMPARE(crystal->size(), box);
        QCOMPARE(workbench.size(), window);
        // The message beside the box wraps: whole, on the lines it needs, once laid out.
        const QLabel* message = nullptr;
        // The message is the label whose text equals the box's accessible description, so seeing
        // users and screen readers are told the same.
        for (const QLabel* label : workbench.findChildren<QLabel*>()) {
            if (label->text() == crystal->accessibleDescription()) {
                message = label;
            }
        }
        QVERIFY(message != nullptr && message->isVisible());
        // heightForWidth gives the height the wrapped text needs at the label's present width. As
        // long as it exceeds the actual height, lines are cut off. The layout may need several
        // rounds of events, hence the retries.
        QTRY_VERIFY2_WITH_TIMEOUT(message->heightForWidth(message->width()) <= message->height(),
                                  qPrintable(QStringLiteral("%1 high").arg(message->height())),
                                  10000);
        QCOMPARE(crystal->size(), box);
        QCOMPARE(workbench.size(), window);
        Type(crystal, QStringLiteral("72000000"));
        QTRY_VERIFY(crystal->accessibleDescription().isEmpty());
        QCOMPARE(crystal->size(), box);
        QCOMPARE(workbench.size(), window);
    }

    // A value wider than its box shows its start once the focus leaves the box.
    void valueStartShowsWhenFocusLeaves_data() {
        QTest::addColumn<bool>("workbench");
        QTest::addColumn<QString>("text");
        QTest::newRow("calculator's crystal") << false << "4000000000";
        // Forty rates of six digits joined by 39 spaces, 279 characters in all, far wider than the
        // box.
        QTest::newRow("crystal finder's rates")
            << true << QStringList(40, QStringLiteral("115200")).join(QLatin1Char(' '));
    }

    void valueStartShowsWhenFocusLeaves() {
        QFETCH(bool, workbench);
        QFETCH(QString, text);
        CVeltraneDlg dlg;
        {
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* window = &dlg;
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(dlg, IDC_CRYSTAL_FREQ));
        if (workbench) {
            CWorkbenchWnd* opened = OpenWorkbench(dlg);
            QVERIFY(QTest::qWaitForWindowActive(opened));
            // The page must be in front before its box can take the focus.
            opened->Tabs()->setCurrentWidget(opened->CrystalPage());
            window = opened;
            edit = opened->CrystalPage()->RatesBox();
        }
        window->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Selecting everything first makes the typed keys replace the old value and not add to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // A condition of the test itself: if the text fitted into the box, its start would show
        // wherever the cursor stood and the checks below would prove nothing.
        QVERIFY(edit->fontMetrics().horizontalAdvance(text) > edit->contentsRect().width());
        QCOMPARE(edit->cursorPosition(), text.size());
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        // The cursor moves from the end, where typing left it, to 0, and a line edit scrolls to
        // keep its cursor in view. The text itself must stay as typed.
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->text(), text);
    }

    // Beside the calculator where there is room, always inside the screen's available area.
    void opensBesideTheCalculator() {
        CVeltraneDlg dlg;
        {
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        const QRect area = dlg.screen()->availableGeometry();
        // Puts the calculator into the corner of the screen, which leaves as much room as possible
        // to its right.
        dlg.move(area.topLeft());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CWorkbenchWnd* workbench = OpenWorkbench(dlg);
        QVERIFY(QTest::qWaitForWindowExposed(workbench));
        const QRect frame = workbench->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // Whether there is room depends on the screen the test runs on. If less than the
        // workbench's minimum width is left, only the check above applies, that the window lies
        // wholly inside the available area.
        if (area.right() - dlg.frameGeometry().right() >= workbench->minimumSizeHint().width()) {
            QVERIFY(frame.left() > dlg.frameGeometry().right());
        }
        QTRY_VERIFY(!workbench->IsPlotRunning());
    }

    // Round ticks: the desired rate on the centre tick; decades read 300, 1 k ... 10 M.
    // Around the desired rate: ticks on round values of the 1-2-5 series, the axis exactly the
    // rates within 10 %, and the status line says so.
    void plotAxesStandOnRoundValues_data() {
        QTest::addColumn<uint>("desired");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        // 10 % either way of 115200 gives 103680 to 126720. With a step of 5000 the ticks stand at
        // 105000, 110000 and so on up to 125000.
        QTest::newRow("115200") << 115200u << 5000.0 << 103680.0 << 126720.0;
        QTest::newRow("9600") << 9600u << 500.0 << 8640.0 << 10560.0;
        // The edges are whole rates rounded inwards, 901 and 1101, so the axis does not reach
        // beyond 10 %.
        QTest::newRow("1001") << 1001u << 50.0 << 901.0 << 1101.0;  // 900.9 and 1101.1
    }

    void plotAxesStandOnRoundValues() {
        QFETCH(uint, desired);
        QFETCH(double, step);
        QFETCH(double, first);
        QFETCH(double, last);
        // RoundStep goes up to the next value of the 1-2-5 series, in any power of ten: 3840
        // becomes 5000 and 0.3 becomes 0.5. A value already in the series, such as 2, stays as it
        // is.
        QCOMPARE(RoundStep(3840), 5000.0);
        QCOMPARE(RoundStep(0.3), 0.5);
        QCOMPARE(RoundStep(2), 2.0);
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 18000000, desired);
        workbench.show();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        auto* rates =
            qobject_cast<QValueAxis*>(workbench.Chart()->chart()->axes(Qt::Horizontal).front());
        QVERIFY(rates != nullptr);
        // Ticks are counted from 0 and not from the axis's lower end, which is what puts them on
        // multiples of the step. Counted from 103680 they would read 108680, 113680 and so on.
        QCOMPARE(rates->tickAnchor(), 0.0);
        QCOMPARE(rates->tickInterval(), step);
        QCOMPARE(rates->min(), first);
        QCOMPARE(rates->max(), last);
        QVERIFY2(workbench.PlotPage()->Status().endsWith(
                     QStringLiteral(" rates from %1 to %2 baud").arg(first).arg(last)),
                 qPrintable(workbench.PlotPage()->Status()));
        // The rest does not depend on the desired rate, so one row of the data is enough for it.
        if (desired != 115200) {
            return;
        }
        auto* deviation =
            qobject_cast<QValueAxis*>(workbench.Chart()->chart()->axes(Qt::Vertical).front());
        // The vertical axis must hold at least -1 to +1 %, whatever the deviations drawn.
        QVERIFY(deviation->min() <= -1 && deviation->max() >= 1);

        // Entry 1 of the page's combo box switches from the rates around the desired one to the
        // overview, and the plot is computed anew. Its horizontal axis is then of another class,
        // so it has to be fetched from the chart again.
        workbench.PlotPage()->findChild<QComboBox*>()->setCurrentIndex(1);
        QTRY_VERIFY(!workbench.IsPlotRunning());
        auto* decades =
            qobject_cast<QCategoryAxis*>(workbench.Chart()->chart()->axes(Qt::Horizontal).front());
        QVERIFY(decades != nullptr);
        QCOMPARE(decades->categoriesLabels(),
                 (QStringList{"300", "1 k", "10 k", "100 k", "1 M", "10 M"}));
    }

    // Resting the pointer on a point names its series and signs its deviation, in a tooltip
    // that stays while the pointer rests: the chart view's own handling of a resting pointer
    // no longer hides it.
    void pointerTellsThePoint() {
        CWorkbenchWnd workbench;
        workbench.resize(900, 700);
        workbench.show();
        workbench.Tabs()->setCurrentIndex(2);
        QTRY_VERIFY(!workbench.IsPlotRunning());
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        QTest::qWait(100);  // the chart laid out in the window's final size
        const PlotPoint& point = workbench.Plot().calculator.front().front();
        QChart* chart = workbench.Chart()->chart();
        // The point is given in rate and percent. Naming a series tells the chart which axes to
        // use for turning it into a position.
        const QPointF drawn = chart->mapToPosition(QPointF(point.rate, point.deviationPercent),
                                                   chart->series().front());
        // The position is in the scene's coordinates, while PointText expects those of the view,
        // the same ones a pointer event carries.
        const QString text =
            workbench.PlotPage()->PointText(workbench.Chart()->mapFromScene(drawn));
        // Either name is right, because both series may have a point at this position.
        QVERIFY2(text.startsWith(QStringLiteral("Calculator's search\n")) ||
                     text.startsWith(QStringLiteral("Exhaustive best\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("deviation [+-]\\d"))),
                 qPrintable(text));
        // The view's corner lies away from the curves, so there must be no text for it.
        QVERIFY(workbench.PlotPage()->PointText(QPoint(1, 1)).isEmpty());

        const QPoint at = workbench.Chart()->mapFromScene(drawn);
        QWidget* viewport = workbench.Chart()->viewport();
        // Stands in for a resting pointer. The event goes to the viewport and not to the view,
        // because that is where a scroll area receives pointer events.
        QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &rest);
        // Leaves time for events that follow the tooltip, so one that is shown and hidden again at
        // once fails the next check.
        QTest::qWait(50);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), text);
        // The tooltip belongs to the application and would otherwise still be showing in the next
        // test.
        QToolTip::hideText();
    }

    // The plot in words and as data: its description sums it up, Copy Data copies every point.
    void plotHasATextAlternative() {
        CWorkbenchWnd workbench;
        workbench.show();
        QTRY_VERIFY(!workbench.IsPlotRunning());
        const QString description = workbench.Chart()->accessibleDescription();
        QVERIFY2(description.contains(QStringLiteral("from 103680 to 126720 baud")) &&
                     description.contains(QStringLiteral("Exhaustive best: 400 rates reached, "
                                                         "deviation from ")) &&
                     description.contains(QStringLiteral("Calculator's search: ")),
                 qPrintable(description));
        // Counts the points over all runs of both series. The copied data has no lines for gaps,
        // so it must have exactly this many lines and one header.
        size_t points = 0;
        for (const PlotRuns* runs : {&workbench.Plot().best, &workbench.Plot().calculator}) {
            for (const std::vector<PlotPoint>& run : *runs) {
                points += run.size();
            }
        }
        QGuiApplication::clipboard()->clear();
        workbench.PlotPage()->CopyData();
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(static_cast<size_t>(lines.size()), points + 1);
        QCOMPARE(lines[0], QStringLiteral("rate,series,divisor,timesClock,prescaler,"
                                          "deviationPercent,passesFromPercent,passesToPercent"));
        // The exhaustive series is copied first, so the line after the header is its first point.
        // The registers are decimal here, not hex as in the tables.
        const PlotPoint& first = workbench.Plot().best.front().front();
        QVERIFY2(lines[1].startsWith(QStringLiteral("%1,best,%2,%3,%4,")
                                         .arg(first.rate)
                                         .arg(first.settings.divisor)
                                         .arg(first.settings.timesClock)
                                         .arg(first.settings.prescaler)),
                 qPrintable(lines[1]));
        // Four colours of their own: the deviations and the budgets of both series.
        std::set<QRgb> colours;
        // A set keeps equal colours once, so reaching four means that deviation and budget differ
        // within a series and between the two. The lines at ±1 % have a colour apart and are left
        // out by name.
        for (QAbstractSeries* series : workbench.Chart()->chart()->series()) {
            if (auto* xy = qobject_cast<QXYSeries*>(series);
                xy != nullptr && xy->name() != "±1 %") {
                colours.insert(xy->color().rgb());
            }
        }
        QCOMPARE(colours.size(), size_t{4});
    }

    // Registers are marked as hex on every page, the calculator's columns say whose they are,
    // and a tolerance has no sign.
    void tablesSayWhatTheyHold() {
        CStandardRatesModel rates;
        CSettingsModel settings;
        CCrystalModel crystals;
        WorkbenchInputs inputs;
        rates.Compute(inputs);
        settings.Compute(inputs, false);
        crystals.SetScores(
            RankCrystals({1843200}, 1, 18000000, {9600}, {}, [](size_t, size_t) { return true; }),
            1);
        // The casts to the common base are needed because all elements of a braced list in a
        // range-based for must have one type.
        for (const CWorkbenchTableModel* model :
             {static_cast<const CWorkbenchTableModel*>(&rates),
              static_cast<const CWorkbenchTableModel*>(&settings),
              static_cast<const CWorkbenchTableModel*>(&crystals)}) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString header =
                    model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
                // A heading that says "window" would not tell whether the calculator or the
                // workbench is meant.
                QVERIFY2(!header.contains(QStringLiteral("window"), Qt::CaseInsensitive),
                         qPrintable(header));
                const QString cell = model->index(0, column).data().toString();
                // Matches a cell made up wholly of hex digits with at least one letter, such as
                // 7d. A cell like 1680 could just as well be decimal, so it proves nothing and is
                // passed over.
                if (cell.contains(
                        QRegularExpression(QStringLiteral("^[0-9a-f]*[a-f][0-9a-f]*$")))) {
                    QVERIFY2(header.endsWith(QStringLiteral("(hex)")), qPrintable(header));
                }
                if (header == QStringLiteral("Tolerance")) {
                    // The first character must be a digit, so a leading "+" or "±" fails.
                    QVERIFY2(cell.front().isDigit(), qPrintable(cell));
                }
            }
        }
    }

    // Ctrl+C on any page's table copies its selected rows, in the order shown, under the header.
    void ctrlCCopiesRowsInTheOrderShown_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("descending");    // by the first column
        QTest::addColumn<QList<int>>("select");  // rows of the view
        // The rows are picked in the reverse of the order shown, so a copy that followed the order
        // of selecting would come out differently.
        QTest::newRow("standard rates, sorted") << 0 << true << QList<int>{1, 0};
        QTest::newRow("settings") << 1 << false << QList<int>{4, 2};
        QTest::newRow("crystal finder") << 3 << false << QList<int>{1};
        QTest::newRow("link, sorted") << 4 << true << QList<int>{3, 0};
    }

    void ctrlCCopiesRowsInTheOrderShown() {
        QFETCH(int, tab);
        QFETCH(bool, descending);
        QFETCH(QList<int>, select);
        CWorkbenchWnd workbench;
        workbench.show();
        QVERIFY(QTest::qWaitForWindowActive(&workbench));
        workbench.Tabs()->setCurrentIndex(tab);
        if (tab == 3) {
            // The crystal table is empty until a search has run, so this page needs its rates and
            // a finished search before there are rows to select.
            workbench.CrystalPage()->RatesBox()->setText(QStringLiteral("9600 115200"));
            workbench.FindCrystals();
            QTRY_VERIFY_WITH_TIMEOUT(!workbench.IsCrystalSearchRunning(), 60000);
        }
        workbench.WaitForTables();
        workbench.LinkPage()->WaitForResult();
        auto* view = workbench.Tabs()->currentWidget()->findChild<QTableView*>();
        if (descending) {
            // Sorting comes before selecting, because the row numbers in the data are those of the
            // view as it is shown.
            view->sortByColumn(0, Qt::DescendingOrder);
        }
        view->clearSelection();
        QStringList expected{view->model()->headerData(0, Qt::Horizontal).toString()};
        for (const int row : select) {
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Ascending row numbers are the order on screen. For the first data row, {1, 0} becomes
        // {0, 1}, and the expected lines are built from that.
        std::sort(select.begin(), select.end());
        for (const int row : select) {
            expected << view->model()->index(row, 0).data().toString();
        }
        // The key acts on the widget with the focus, so the table must have it before Ctrl+C is
        // sent.
        view->setFocus();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QStringList first;
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            first << line.section(QLatin1Char('\t'), 0, 0);
            // One tab fewer than there are columns, for the header as for the rows: no cell is
            // left out, and none contains a tab itself.
            QCOMPARE(line.count(QLatin1Char('\t')), view->model()->columnCount() - 1);
        }
        QCOMPARE(first, expected);
        if (tab == 0) {
            // Shows that the column is sorted as numbers. Sorted as text in descending order, 50
            // would stand before 4000000.
            QCOMPARE(first.mid(1), (QStringList{"4000000", "3500000"}));
        }
    }

    // A long pasted list is read whole and counted; Apply needs a row and calculates with it.
    void crystalFinderReadsAllRatesAndApplies() {
        CVeltraneDlg dlg;
        {
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        CWorkbenchWnd* workbench = OpenWorkbench(dlg);
        CCrystalPage* page = workbench->CrystalPage();
        // 5000 rates of six digits, one of four and 5000 spaces make 35004 characters. A QLineEdit
        // cuts its text at 32767 unless told otherwise, so the length compared below shows that
        // the end of the list, with its 9600, is still there.
        QStringList many(5000, QStringLiteral("115200"));
        many << QStringLiteral("9600");
        page->RatesBox()->setText(many.join(QLatin1Char(' ')));
        QCOMPARE(page->RatesBox()->text().size(), many.join(QLatin1Char(' ')).size());
        QVERIFY(page->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively) != nullptr);
        bool counted = false;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            counted = counted || label->text() == QStringLiteral("5001 rates");
        }
        QVERIFY(counted);
        // The count and a bad list's reason show as the list is typed, whole.
        workbench->Tabs()->setCurrentWidget(page);
        QVERIFY(QTest::qWaitForWindowExposed(workbench));
        auto* count = page->findChild<QLabel*>();
        // The bad list comes first and the good one after it, so the label has to make room for a
        // long message and then return to a short count.
        for (const QString& list : {QStringLiteral("9600 abc"), QStringLiteral("9600 115200")}) {
            page->RatesBox()->setText(list);
            count = nullptr;
            for (QLabel* label : page->findChildren<QLabel*>()) {
                if (label->accessibleName() == QStringLiteral("Rates read")) {
                    count = label;
                }
            }
            QVERIFY(count != nullptr && count->isVisible());
            // Once laid out: one pass of events can leave layout requests pending behind a
            // worker's result that came in meanwhile.
            QTRY_VERIFY2_WITH_TIMEOUT(count->heightForWidth(count->width()) <= count->height() &&
                                          count->fontMetrics().horizontalAdvance(
                                              QStringLiteral("2 rates")) < count->width(),
                                      qPrintable(count->text()), 10000);
        }
        page->RatesBox()->setText(QStringLiteral("9600 abc"));
        // The message names the one word that could not be read, not the whole list. The next line
        // checks that a screen reader is told the same.
        QCOMPARE(count->text(),
                 QStringLiteral("'abc' is not a whole decimal number from 1 to 4294967295"));
        QCOMPARE(page->RatesBox()->accessibleDescription(), count->text());
        page->RatesBox()->setText(QStringLiteral("9600 115200"));
        QCOMPARE(count->text(), QStringLiteral("2 rates"));
        QVERIFY(!page->ApplyButton()->isEnabled());
        // The window's own desired rate, apart from the calculator's.
        Type(Box(*workbench, QStringLiteral("Desired rate in baud")), QStringLiteral("9600"));
        QTRY_COMPARE(workbench->Inputs().desiredRate, 9600u);
        page->Find();
        QTRY_VERIFY_WITH_TIMEOUT(page->Model()->rowCount() > 0, 30000);
        // A finished ranking is not enough for Apply; it needs a selected row.
        QVERIFY(!page->ApplyButton()->isEnabled());
        page->View()->selectRow(0);
        QVERIFY(page->ApplyButton()->isEnabled());
        // Read before the click, because Apply makes the workbench follow the new crystal, and the
        // expected value should not depend on what the table holds afterwards.
        const uint32_t crystal = page->Model()->CrystalAt(0);
        page->ApplyButton()->click();
        QCOMPARE(GetDlgItemText(dlg, IDC_CRYSTAL_FREQ), QString::number(crystal));
        // Calculate ran: the workbench follows the calculator's new crystal, and keeps its
        // desired rate.
        QCOMPARE(workbench->Inputs().crystalHz, crystal);
        QCOMPARE(workbench->Inputs().desiredRate, 9600u);
        // The workbench's desired rate was set to 9600 and the calculator's is still 18000000.
        // Applying a crystal must carry neither over to the other.
        QCOMPARE(GetDlgItemText(dlg, IDC_DESIRED_BAUD), QStringLiteral("18000000"));
        // Another frame ranks differently: the ranking shown does not pass for the new one.
        Type(Box(*workbench, QStringLiteral("Frame format")), QStringLiteral("7E1"));
        QTRY_VERIFY(page->Status().startsWith(QStringLiteral("The ranking is for the earlier")));
        QTRY_VERIFY(!workbench->IsPlotRunning());
    }

    // Every field of both windows: its name, its value, and a bad value's message.
    void screenReadersGetNamesAndValues() {
        CVeltraneDlg dlg;
        {
            MessageBoxCatcher catcher;
            dlg.OnInitDialog();
        }
        CWorkbenchWnd& workbench = *OpenWorkbench(dlg);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&workbench);
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);

        // These are the calculator's result fields. Each must have a name, and its value must be
        // the text on screen, both as a whole and through the text interface that readers use to
        // go through it by character.
        for (const int id : {IDC_EXACT_BAUD, IDC_NEXT_HIGHER, IDC_NEXT_LOWER, IDC_DIVISOR,
                             IDC_TIMES_CLOCK, IDC_PRESCALER}) {
            QAccessibleInterface* field =
                QAccessible::queryAccessibleInterface(GetDlgItem(dlg, id));
            QVERIFY(field != nullptr);
            QVERIFY(!field->text(QAccessible::Name).isEmpty());
            QCOMPARE(field->text(QAccessible::Value), GetDlgItemText(dlg, id));
            QAccessibleTextInterface* text = field->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->text(0, text->characterCount()), GetDlgItemText(dlg, id));
        }
        // The loop above would also pass if field and value were both empty, so one field is
        // compared with a known number.
        QCOMPARE(QAccessible::queryAccessibleInterface(GetDlgItem(dlg, IDC_EXACT_BAUD))
                     ->text(QAccessible::Value),
                 QStringLiteral("18000000"));

        QLineEdit* desired = Box(workbench, QStringLiteral("Desired rate in baud"));
        // One box is given a bad value before the walk below, so both cases of the description
        // occur: a message, and the tooltip or nothing.
        Type(desired, QStringLiteral("fast"));
        QTRY_VERIFY(!desired->accessibleDescription().isEmpty());
        for (QWidget* root : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(&workbench)}) {
            for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
                // The workbench is a child of the calculator's dialog, so the dialog's search
                // finds the workbench's boxes too. Each box is checked with the window it belongs
                // to.
                if (edit->window() != root) {
                    continue;
                }
                QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
                QVERIFY(box != nullptr);
                QVERIFY2(!box->text(QAccessible::Name).isEmpty(), qPrintable(edit->objectName()));
                QCOMPARE(box->text(QAccessible::Value), edit->text());
                // The message when the value is bad, else the box's tooltip, if any.
                QCOMPARE(box->text(QAccessible::Description),
                         edit->accessibleDescription().isEmpty() ? edit->toolTip()
                                                                 : edit->accessibleDescription());
            }
            for (QLabel* label : root->findChildren<QLabel*>()) {
                QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(label);
                if (label->window() == root && label->accessibleName().isEmpty()) {
                    continue;  // a caption: its text is its name
                }
                // What remains are labels with an accessible name of their own, which hides their
                // text from a reader unless it is given as the value. Labels that offer no text
                // interface are passed over.
                if (label->window() == root && shown->role() == QAccessible::StaticText &&
                    shown->textInterface() != nullptr) {
                    QCOMPARE(shown->text(QAccessible::Value), label->text());
                }
            }
        }
        const QString why =
            QStringLiteral("'fast' is not a whole decimal number from 1 to 4294967295");
        QCOMPARE(QAccessible::queryAccessibleInterface(desired)->text(QAccessible::Description),
                 why);
        // Lets the plot's worker end before the dialog, and the workbench with it, is destroyed.
        QTRY_VERIFY(!workbench.IsPlotRunning());
    }
};

QTEST_MAIN(WorkbenchWindowTest)
#include "workbench_window_test.moc"
