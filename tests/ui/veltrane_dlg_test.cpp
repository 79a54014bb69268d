// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window with real widgets and real message boxes.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "resources/resource_ids.h"
#include "resources/veltrane-16.xpm"
#include "resources/veltrane-32.xpm"
#include "service/rate_service.h"
#include "tests/ui/message_box_catcher.h"
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/veltrane_dlg.h"

// Drives a real CVeltraneDlg through its boxes, buttons, keys and system commands, then compares
// its fields, menu, message boxes and the model behind it with fixed values. For a calculation,
// NewCalculator applies the 18 MBaud preset, Fill writes the inputs, OnCalculate runs, and Results
// reads six fields back. Message boxes go to a MessageBoxCatcher. RunAbout and RunStart work from
// timers instead, because the modal loops they enter return only once the window is closed.
// g_maxBaud and g_uart live outside the dialog, so a preset or a calculation in one test is still
// felt by the next.
Q_DECLARE_METATYPE(CVeltraneDlg::ControlsMade)

namespace {

const QString kDesiredInvalid = QStringLiteral("The value for the desired baudrate is invalid");
const QString kCrystalInvalid = QStringLiteral("The value for the crystal frequency is invalid");
const QString kScaleInvalid = QStringLiteral("The value for the baudrate divisor is invalid");
const QString kClockOutOfRange = QStringLiteral("The resulting clock frequency is out of range");

// This order is also the order of the texts in the expected result lists, so a change here has to
// be made in those too.
constexpr std::array kResultIds = {IDC_EXACT_BAUD, IDC_DIVISOR,     IDC_TIMES_CLOCK,
                                   IDC_PRESCALER,  IDC_NEXT_HIGHER, IDC_NEXT_LOWER};

// Exact, Divisor, Times Clock, Prescaler, Next Higher, Next Lower.
QStringList Results(const CVeltraneDlg& dlg) {
    QStringList texts;
    for (const int id : kResultIds) {
        texts << GetDlgItemText(dlg, id);
    }
    return texts;
}

// Blank fields are what a refused input leaves. They differ from "N/A", which marks a result that
// doesn't apply after a calculation that did run.
QStringList Empty() {
    return QStringList(kResultIds.size(), QString());
}

// Runs the dialog's About command and reports the About box it showed, closed with key.
struct AboutRun {
    bool shown = false;
    QString caption;
    bool modalOverOwner = false;
    bool centredOverOwner = false;
    // Starts at the failing value, since the box is expected to have no buttons. A run in which no
    // box appeared can't pass by its defaults.
    bool hasButtons = true;
    bool closed = false;
};

// The zero timer is set before the command is sent, because OnSysCommand doesn't return while the
// About box is open. The timer fires inside the box's own event loop, where the box is the active
// modal widget, records it and presses the key.
AboutRun RunAbout(CVeltraneDlg& dlg, uint32_t command, Qt::Key key) {
    AboutRun run;
    QTimer::singleShot(0, &dlg, [&run, &dlg, key] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        // With no About box open, run keeps its defaults and shown stays false, which is what the
        // move command expects.
        if (about == nullptr) {
            return;
        }
        run.shown = true;
        run.caption = about->windowTitle();
        run.modalOverOwner = about->isModal() && about->parentWidget() == &dlg;
        const QPoint offset = about->geometry().center() - dlg.geometry().center();
        // The distance is the horizontal plus the vertical offset. Two pixels leave room for the
        // rounding of centres when one size is odd and the other even.
        run.centredOverOwner = offset.manhattanLength() <= 2;
        run.hasButtons = !about->findChildren<QAbstractButton*>().isEmpty();
        QTest::keyClick(about, key);
        run.closed = !about->isVisible();
        // A key that failed to close the box would leave the modal loop running for good.
        // Rejecting the box lets the test end and fail on closed.
        if (!run.closed) {
            about->reject();
        }
    });
    dlg.OnSysCommand(command, 0);
    return run;
}

// What a modal run of the calculator showed: the report, then the window, each closed as soon as
// it was recorded.
struct StartRun {
    bool reportShown = false;
    // Starts true, the failing value, so that a run without a report isn't taken for one with a
    // hidden window.
    bool visibleDuringReport = true;
    bool reportHasIcon = false;
    QPoint reportCentre;
    QImage report;
    QImage window;
    QRect windowGeometry;
    // This and close point into the dialog local to RunStart, which is gone when the caller gets
    // them. They serve to compare addresses and must not be dereferenced.
    QWidget* focusWhenShown = nullptr;
    QWidget* close = nullptr;
    QStringList fields;  // the three inputs and the six results
    QStringList menu;    // the window menu's entries, a separator as an empty text
    uint32_t clockAfter = 0;
};

// DoModal blocks through both the report and the window, so a repeating timer does the work from
// inside their event loops. It looks for the message box first and closes it, then waits for the
// window, records that and rejects it. The fields, the menu and the clock are read after DoModal
// has returned, while the dialog object still exists.
StartRun RunStart(CVeltraneDlg::ControlsMade made) {
    StartRun run;
    CVeltraneDlg dlg(nullptr, made);
    // Counts only ticks on which the window is visible but nothing has the focus. More than 400
    // ticks of 5 ms make up the two seconds.
    int ticksShown = 0;
    // The window takes the focus once the platform has activated it, which on a loaded machine
    // is some ticks after it shows: it is given up to two seconds.
    QTimer watch;
    // The handler holds references to run, dlg and ticksShown. The timer is declared after them
    // and so is destroyed first, which keeps it from firing into objects that are gone.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            run.reportShown = true;
            run.visibleDuringReport = dlg.isVisible();
            run.reportHasIcon = !box->windowIcon().isNull();
            run.reportCentre = box->frameGeometry().center();
            run.report = box->grab().toImage();
            // Comes last in this branch, because closing the report lets the start-up go on and
            // the box can't be examined afterwards.
            box->button(QMessageBox::Ok)->click();
        } else if (dlg.isVisible() &&
                   (QApplication::focusWidget() != nullptr || ++ticksShown > 400)) {
            run.focusWhenShown = QApplication::focusWidget();
            run.window = dlg.grab().toImage();
            run.windowGeometry = dlg.geometry();
            // Gives the Rejected result that is checked after DoModal.
            dlg.reject();
        }
    });
    watch.start(5);
    // Any other result returns an untouched StartRun, whose missing report and null images fail
    // the tests that use it.
    if (dlg.DoModal() != QDialog::Rejected) {
        return {};
    }
    run.close = GetDlgItem(dlg, IDCANCEL);
    for (const int id : {IDC_CRYSTAL_FREQ, IDC_CLOCK_SCALE, IDC_DESIRED_BAUD}) {
        run.fields << GetDlgItemText(dlg, id);
    }
    run.fields << Results(dlg);
    // Without a menu the list stays empty, and the comparison fails instead of the program.
    if (const QMenu* menu = dlg.GetSystemMenu()) {
        for (const QAction* item : menu->actions()) {
            run.menu << item->text();
        }
    }
    run.clockAfter = GetModuleClock();
    return run;
}

}  // namespace

class VeltraneDlgTest : public QObject {
    Q_OBJECT

private:
    // The window after the start-up preset, without the survey.
    static std::unique_ptr<CVeltraneDlg> NewCalculator() {
        // OnInitDialog isn't called, so there is no report, but no window menu either. A test that
        // needs the menu calls it with a catcher in place.
        auto dlg = std::make_unique<CVeltraneDlg>();
        dlg->OnPreset18MBaud();
        return dlg;
    }

    // Writes the boxes without calculating: the results stay as they were until the caller runs
    // OnCalculate.
    static void Fill(CVeltraneDlg& dlg, const QString& crystal, const QString& scale,
                     const QString& desired) {
        SetDlgItemText(dlg, IDC_CRYSTAL_FREQ, crystal);
        SetDlgItemText(dlg, IDC_CLOCK_SCALE, scale);
        SetDlgItemText(dlg, IDC_DESIRED_BAUD, desired);
    }

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    void startUpShowsReportThenStartPicture() {
        CVeltraneDlg dlg;
        MessageBoxCatcher catcher;
        QVERIFY(dlg.OnInitDialog());
        QCOMPARE(catcher.Caught().size(), 1);
        const CaughtMessageBox& report = catcher.Caught().front();
        QCOMPARE(report.caption, QStringLiteral("veltrane"));
        QCOMPARE(report.icon, QMessageBox::Warning);
        QCOMPARE(report.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        // The path comes from the build. Text mode turns line ends into single newlines, so the
        // comparison doesn't depend on how the file was checked out.
        QFile expected(QStringLiteral(VELTRANE_SURVEY_REPORT));
        QVERIFY(expected.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(report.text, QString::fromUtf8(expected.readAll()));
        QVERIFY(!dlg.isVisible());  // the window comes only after the report

        QCOMPARE(GetDlgItemText(dlg, IDC_CRYSTAL_FREQ), QStringLiteral("72000000"));
        QCOMPARE(GetDlgItemText(dlg, IDC_CLOCK_SCALE), QStringLiteral("1"));
        QCOMPARE(GetDlgItemText(dlg, IDC_DESIRED_BAUD), QStringLiteral("18000000"));
        // The last three settings are hexadecimal and the prescaler counts eighths: 72000000 / (1
        // × 4 × 8/8) is 18000000.
        QCOMPARE(Results(dlg), (QStringList{"18000000", "0001", "04", "08", "N/A", "N/A"}));
        QCOMPARE(g_maxBaud, 18000000u);
        // The application icon's two images, drawn as the images of its XPM files.
        QCOMPARE(dlg.windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        // Both sides are converted to one pixel format, because QImage can call two images
        // different for their format alone.
        for (const auto& [size, xpm] : {std::pair{16, veltrane_16}, std::pair{32, veltrane_32}}) {
            QCOMPARE(dlg.windowIcon()
                         .pixmap(QSize(size, size))
                         .toImage()
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     QImage(xpm).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }

        const QList<QAction*> items = dlg.GetSystemMenu()->actions();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[0]->text(), QStringLiteral("&Close"));
        QCOMPARE(items[1]->text(), QStringLiteral("Copy &Results"));
        QCOMPARE(items[2]->text(), QStringLiteral("&Workbench..."));
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[4]->text(), QStringLiteral("&About Veltrane..."));
    }

    // clang-format off
    void calculate_data() {
        QTest::addColumn<QString>("crystal");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QStringList>("results");
        // Hexadecimal 0a is 10 and fa is 250, so the clock is divided by 2 × 10 × 250/8 = 625, and
        // 72000000 / 625 is 115200.
        QTest::newRow("accepted lowercase hex") << "72000000" << "1" << "115200" << QStringList{"115200", "0002", "0a", "fa", "N/A", "N/A"};
        // 18000000 is about 0.56 % above the wanted rate, near enough to be accepted; the field
        // shows the rate reached, not the one asked for.
        QTest::newRow("exact rate differs inside window") << "72000000" << "1" << "17900000" << QStringList{"18000000", "0001", "04", "08", "N/A", "N/A"};
        // The lower neighbour is 72000000 / (1 × 4 × 9/8) = 16000000. The higher one is no exact
        // rate: 18000000 lies just under 1 % above 17821783.
        QTest::newRow("refused shows neighbours") << "72000000" << "1" << "17000000" << QStringList{"N/A", "N/A", "N/A", "N/A", "17821783", "16000000"};
        QTest::newRow("above bound") << "72000000" << "1" << "20000000" << QStringList{"N/A", "N/A", "N/A", "N/A", "N/A", "18000000"};
        // Taken as an unsigned 32-bit number, -1 is 4294967295, so it ends like the row before it
        // and isn't refused as invalid.
        QTest::newRow("minus one is above bound") << "72000000" << "1" << "-1" << QStringList{"N/A", "N/A", "N/A", "N/A", "N/A", "18000000"};
        // A scale of -2 halves the crystal: 1843200 / 2 = 921600, and 921600 / (1 × 8 × 8/8) =
        // 115200.
        QTest::newRow("negative scale divides") << "1843200" << "-2" << "115200" << QStringList{"115200", "0001", "08", "08", "N/A", "N/A"};
        QTest::newRow("blank and word around rate") << "72000000" << "1" << " 115200 baud" << QStringList{"115200", "0002", "0a", "fa", "N/A", "N/A"};
        QTest::newRow("embedded NUL ends the number") << "72000000" << "1" << QString("115200" + QString(QChar(0)) + "99") << QStringList{"115200", "0002", "0a", "fa", "N/A", "N/A"};
        // The preset's bound of 18000000 doesn't help here: a quarter of this crystal is 460800,
        // so a request one above it gets that as its lower neighbour and no higher one.
        QTest::newRow("bound above quarter of a slow crystal") << "1843200" << "1" << "460801" << QStringList{"N/A", "N/A", "N/A", "N/A", "N/A", "460800"};
    }
    // clang-format on

    void calculate() {
        QFETCH(QString, crystal);
        QFETCH(QString, scale);
        QFETCH(QString, desired);
        QFETCH(QStringList, results);
        auto dlg = NewCalculator();
        // No box is expected, but without the catcher an unwanted one would wait for a click and
        // hang the test instead of failing it.
        MessageBoxCatcher catcher;
        Fill(*dlg, crystal, scale, desired);
        dlg->OnCalculate();
        QVERIFY(catcher.Caught().isEmpty());
        QCOMPARE(Results(*dlg), results);
    }

    // clang-format off
    void refusedInput_data() {
        QTest::addColumn<QString>("crystal");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty desired") << "72000000" << "1" << "" << kDesiredInvalid;
        QTest::newRow("abc") << "72000000" << "1" << "abc" << kDesiredInvalid;
        QTest::newRow("plus zero") << "72000000" << "1" << "+0" << kDesiredInvalid;
        QTest::newRow("minus zero") << "72000000" << "1" << "-0" << kDesiredInvalid;
        QTest::newRow("blanks then zero") << "72000000" << "1" << "   0" << kDesiredInvalid;
        QTest::newRow("minus blank five") << "72000000" << "1" << "- 5" << kDesiredInvalid;
        QTest::newRow("leading plus minus") << "72000000" << "1" << "+-5" << kDesiredInvalid;
        QTest::newRow("overflow refused, not wrapped to 1") << "72000000" << "1" << "4294967297" << kDesiredInvalid;
        // With three bad inputs one message appears, and the desired rate is checked first. The
        // next row shows that the crystal comes before the scale.
        QTest::newRow("all zero: desired first") << "0" << "0" << "0" << kDesiredInvalid;
        QTest::newRow("crystal before scale") << "0" << "0" << "9600" << kCrystalInvalid;
        // A number that doesn't fit 32 bits is refused with the same message as a zero, so the
        // user sees one text for both.
        QTest::newRow("crystal overflow") << "99999999999" << "1" << "9600" << kCrystalInvalid;
        QTest::newRow("scale") << "72000000" << "x" << "9600" << kScaleInvalid;
        QTest::newRow("scale overflow") << "72000000" << "-2147483649" << "9600" << kScaleInvalid;
        // 72000000 × 60 is 4320000000, above the 32-bit limit of 4294967295. Kept in 32 bits it
        // would become 25032704 and look like a usable clock.
        QTest::newRow("clock product wraps") << "72000000" << "60" << "9600" << kClockOutOfRange;
        // Not zero, so it passes the crystal check; as an unsigned number it is 4294967295, and
        // the clock check turns it down.
        QTest::newRow("negative crystal is a huge one") << "-1" << "1" << "9600" << kClockOutOfRange;
        QTest::newRow("non-ASCII digits read as no digits") << "72000000" << "1" << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x99") << kDesiredInvalid;
        QTest::newRow("megabyte of digits") << "72000000" << "1" << QString(1 << 20, QLatin1Char('7')) << kDesiredInvalid;
        QTest::newRow("megabyte of junk") << "72000000" << "1" << QString(1 << 20, QLatin1Char('#')) << kDesiredInvalid;
    }
    // clang-format on

    void refusedInput() {
        QFETCH(QString, crystal);
        QFETCH(QString, scale);
        QFETCH(QString, desired);
        QFETCH(QString, message);
        auto dlg = NewCalculator();
        MessageBoxCatcher catcher;
        Fill(*dlg, crystal, scale, desired);
        dlg->OnCalculate();
        QCOMPARE(catcher.Caught().size(), 1);
        const CaughtMessageBox& box = catcher.Caught().front();
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, QStringLiteral("veltrane"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QCOMPARE(Results(*dlg), Empty());
        QCOMPARE(GetDlgItemText(*dlg, IDC_DESIRED_BAUD), desired);  // the input stays
    }

    void refusalKeepsPreviousClock() {
        auto dlg = NewCalculator();
        MessageBoxCatcher catcher;
        Fill(*dlg, "1843200", "-2", "115200");
        dlg->OnCalculate();
        // The scale of 0 is refused, so the model must still hold the clock of the first
        // calculation, 1843200 / 2 = 921600.
        Fill(*dlg, "72000000", "0", "115200");
        dlg->OnCalculate();
        QCOMPARE(g_uart->GetEffectiveClock(), 921600u);
    }

    void presetsChangeOnlyTheirBoxesAndBound() {
        auto dlg = NewCalculator();
        MessageBoxCatcher catcher;
        Fill(*dlg, "72000000", "1", "115200");
        dlg->OnCalculate();
        const QStringList before = Results(*dlg);

        // A real click is sent, so the button's connection to its preset is tested together with
        // the preset itself.
        QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(*dlg, IDC_PRESET_15M)),
                          Qt::LeftButton);
        QCOMPARE(GetDlgItemText(*dlg, IDC_CRYSTAL_FREQ), QStringLiteral("60000000"));
        QCOMPARE(GetDlgItemText(*dlg, IDC_CLOCK_SCALE), QStringLiteral("1"));
        QCOMPARE(GetDlgItemText(*dlg, IDC_DESIRED_BAUD), QStringLiteral("115200"));
        QCOMPARE(g_maxBaud, 15000000u);
        // A preset doesn't recalculate. The results shown still belong to the earlier crystal
        // until Calculate is pressed.
        QCOMPARE(Results(*dlg), before);

        SetDlgItemText(*dlg, IDC_DESIRED_BAUD, QStringLiteral("18000000"));
        dlg->OnCalculate();
        // The new bound is a quarter of 60000000. The wanted 18000000 is above it, which leaves
        // the bound as the only neighbour.
        QCOMPARE(Results(*dlg), (QStringList{"N/A", "N/A", "N/A", "N/A", "N/A", "15000000"}));

        QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(*dlg, IDC_PRESET_18M)),
                          Qt::LeftButton);
        QCOMPARE(GetDlgItemText(*dlg, IDC_CRYSTAL_FREQ), QStringLiteral("72000000"));
        QCOMPARE(g_maxBaud, 18000000u);
    }

    void controlsAreAsTheTemplateSays() {
        auto dlg = NewCalculator();
        for (const int id : kResultIds) {
            auto* field = qobject_cast<QLabel*>(GetDlgItem(*dlg, id));
            QVERIFY(field != nullptr);
            // Selectable and copyable, but not a tab stop.
            QCOMPARE(field->focusPolicy(), Qt::ClickFocus);
            QCOMPARE(field->textInteractionFlags(),
                     Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            QVERIFY(field->alignment() & Qt::AlignRight);
            QCOMPARE(field->frameShadow(), QFrame::Sunken);
        }
        for (const int id : {IDC_CRYSTAL_FREQ, IDC_CLOCK_SCALE, IDC_DESIRED_BAUD}) {
            auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(*dlg, id));
            QVERIFY(edit != nullptr);
            QVERIFY(edit->alignment() & Qt::AlignRight);
            // Without a validator the user can type anything, and unusable text reaches
            // OnCalculate, which answers with a message.
            QVERIFY(edit->validator() == nullptr);
        }
        const QList<std::pair<int, QString>> buttons = {{IDCANCEL, "&Close"},
                                                        {IDC_PRESET_15M, "1&5MBaud"},
                                                        {IDC_PRESET_18M, "1&8MBaud"},
                                                        {IDC_CALCULATE, "C&alculate"}};
        for (const auto& [id, text] : buttons) {
            QCOMPARE(GetDlgItemText(*dlg, id), text);
        }
        // As the default button, Close receives Enter pressed in an input box;
        // enterInEditBoxCloses relies on it.
        QVERIFY(qobject_cast<QPushButton*>(GetDlgItem(*dlg, IDCANCEL))->isDefault());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Veltrane Application"));
    }

    // The report comes first, centred on the screen where the window will appear, with the
    // window's icon; the window follows it with the start-up picture, its menu and the focus on
    // Close, and the model is left at the survey's clock. Alike whenever the controls are made.
    void modalRunStartsAfterReportWithFocusOnClose_data() {
        // A column of this enum type needs the Q_DECLARE_METATYPE at the top of the file.
        QTest::addColumn<CVeltraneDlg::ControlsMade>("made");
        QTest::newRow("controls made at once") << CVeltraneDlg::ControlsMade::AtOnce;
        QTest::newRow("controls made while the report is shown")
            << CVeltraneDlg::ControlsMade::WhileReportShown;
    }

    void modalRunStartsAfterReportWithFocusOnClose() {
        QFETCH(CVeltraneDlg::ControlsMade, made);
        const StartRun run = RunStart(made);
        QVERIFY(run.reportShown);
        QVERIFY(!run.visibleDuringReport);
        QVERIFY(run.reportHasIcon);
        QCOMPARE(run.focusWhenShown, run.close);
        // The three inputs come first, then the six results in the order of kResultIds.
        QCOMPARE(run.fields, (QStringList{"72000000", "1", "18000000", "18000000", "0001", "04",
                                          "08", "N/A", "N/A"}));
        QCOMPARE(run.menu, (QStringList{"&Close", "Copy &Results", "&Workbench...", QString(),
                                        "&About Veltrane..."}));
        QCOMPARE(run.clockAfter, 18000000u);
        // The centre is that of the usable screen area, without panels. Horizontal and vertical
        // offset together may reach four pixels, since the report's frame is included in its
        // centre.
        const QPoint offset =
            run.reportCentre - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    // The report and the window look the same, pixel for pixel, whenever the controls are made.
    void startLooksAlikeWheneverControlsAreMade() {
        const StartRun atOnce = RunStart(CVeltraneDlg::ControlsMade::AtOnce);
        const StartRun whileShown = RunStart(CVeltraneDlg::ControlsMade::WhileReportShown);
        // Two failed runs would give equal null images. It is enough to check one run, because a
        // null image on the other side then differs from it.
        QVERIFY(!atOnce.report.isNull() && !atOnce.window.isNull());
        QCOMPARE(whileShown.report, atOnce.report);
        QCOMPARE(whileShown.window, atOnce.window);
        QCOMPARE(whileShown.windowGeometry, atOnce.windowGeometry);
    }

    // Each group's frame line runs through its caption, above every control it frames.
    void groupFramesClearTheirFirstRow() {
        auto dlg = NewCalculator();
        const QList<QGroupBox*> groups = dlg->findChildren<QGroupBox*>();
        QCOMPARE(groups.size(), 2);
        for (const QGroupBox* group : groups) {
            // The line runs at half the height of the caption's font, measured from the top of the
            // group box.
            const int frameTop = group->y() + QFontMetrics(group->font()).height() / 2;
            // The controls are siblings of the group boxes, not their children, so what a group
            // frames is found by geometry: a control counts when it lies wholly inside the box.
            for (const QWidget* child : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child != group && group->geometry().contains(child->geometry())) {
                    QVERIFY2(child->y() > frameTop + 1, qPrintable(child->objectName()));
                }
            }
        }
    }

    void fieldsAreNamedAfterTheirLabels() {
        auto dlg = NewCalculator();
        // The accessible name is what a screen reader announces for a field, whose visible label
        // is a separate widget. The names carry no colon.
        const QList<std::pair<int, QString>> names = {
            {IDC_CRYSTAL_FREQ, "Crystal Frequency"},
            {IDC_CLOCK_SCALE, "Baudrate Divisor Value"},
            {IDC_DESIRED_BAUD, "Desired Baudrate"},
            {IDC_NEXT_HIGHER, "Next Higher Possible Baudrate"},
            {IDC_NEXT_LOWER, "Next Lower Possible Baudrate"},
            {IDC_EXACT_BAUD, "Exact Baudrate"},
            {IDC_DIVISOR, "Divisor Value"},
            {IDC_TIMES_CLOCK, "Times Clock Value"},
            {IDC_PRESCALER, "Clock Prescaler"}};
        for (const auto& [id, name] : names) {
            QCOMPARE(GetDlgItem(*dlg, id)->accessibleName(), name);
        }
    }

    void copyResultsPutsTheCommandLineText() {
        auto dlg = NewCalculator();
        QAction* copy = nullptr;
        MessageBoxCatcher catcher;
        dlg->OnInitDialog();  // builds the menu
        // The entry is found by its English text, so renaming it leaves copy null and fails the
        // check after the loop.
        for (QAction* action : dlg->GetSystemMenu()->actions()) {
            if (action->text() == QStringLiteral("Copy &Results")) {
                copy = action;
            }
        }
        QVERIFY(copy != nullptr);
        // The clock becomes 72000000 × 3 = 216000000. With 0f as 15 and fa as 250 it is divided by
        // 4 × 15 × 250/8 = 1875, which gives 115200 exactly.
        Fill(*dlg, "72000000", "3", "115200");
        dlg->OnCalculate();
        // Empties the clipboard first, so that text left there earlier can't satisfy the
        // comparison.
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Desired Baudrate : 115200\n"
                                "Exact Baudrate : 115200\n"
                                "Divisor Value : 0004\n"
                                "Times Clock Value : 0f\n"
                                "Clock Prescaler : fa\n"
                                "Next Higher Possible Baudrate : N/A\n"
                                "Next Lower Possible Baudrate : N/A\n"));

        // After a refused input there is nothing to copy, and the clipboard stays as it was.
        SetDlgItemText(*dlg, IDC_DESIRED_BAUD, QStringLiteral("0"));
        dlg->OnCalculate();
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        // The menu isn't opened in this test, so its signal is emitted by hand; after it the entry
        // has to be disabled.
        emit dlg->GetSystemMenu()->aboutToShow();
        QVERIFY(!copy->isEnabled());
    }

    // clang-format off
    void menuKeys_data() {
        // The columns are plain int, and QTest accepts a row value only in its column's exact
        // type, hence the int{...} around the enum values in the rows.
        QTest::addColumn<int>("focusId");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("windowMenu");
        QTest::newRow("shift+f10 in edit box") << int{IDC_CRYSTAL_FREQ} << int{Qt::Key_F10}
                                                << int{Qt::ShiftModifier} << false;
        QTest::newRow("menu key in edit box") << int{IDC_DESIRED_BAUD} << int{Qt::Key_Menu}
                                              << int{Qt::NoModifier} << false;
        QTest::newRow("shift+f10 on button") << int{IDC_CALCULATE} << int{Qt::Key_F10}
                                             << int{Qt::ShiftModifier} << true;
        QTest::newRow("menu key on button") << int{IDCANCEL} << int{Qt::Key_Menu}
                                            << int{Qt::NoModifier} << true;
    }
    // clang-format on

    // Both menu keys open what a right-click opens: an edit box's own menu, else the window's.
    void menuKeys() {
        QFETCH(int, focusId);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, windowMenu);
        auto dlg = NewCalculator();
        {
            MessageBoxCatcher catcher;
            // Builds the window menu, which the two button rows expect to open.
            dlg->OnInitDialog();
        }
        dlg->show();
        // Key events and focus depend on an active window, so the test waits for it before setting
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QWidget* focus = GetDlgItem(*dlg, focusId);
        focus->setFocus();
        QTest::keyClick(focus, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup != nullptr);
        // One comparison serves both cases: the popup has to be the window's menu exactly when the
        // row says so.
        QCOMPARE(popup == dlg->GetSystemMenu(), windowMenu);
        if (!windowMenu) {
            QVERIFY(!qobject_cast<QMenu*>(popup)->actions().isEmpty());
        }
        // An open popup would go on taking keyboard and mouse input from the tests that follow.
        popup->close();
    }

    void tabOrderIsTemplateOrder() {
        auto dlg = NewCalculator();
        dlg->show();
        GetDlgItem(*dlg, IDCANCEL)->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        const QList<int> order = {IDC_PRESET_15M,   IDC_PRESET_18M,  IDC_CALCULATE,
                                  IDC_CRYSTAL_FREQ, IDC_CLOCK_SCALE, IDC_DESIRED_BAUD,
                                  IDCANCEL};
        // Starting from Close, seven presses of Tab have to lead back to Close. The full circle
        // also shows that no result field is a tab stop.
        for (const int id : order) {
            // The widget with the focus is looked up anew each time, as every press moves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), GetDlgItem(*dlg, id));
        }
    }

    void enterInEditBoxCloses() {
        auto dlg = NewCalculator();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QWidget* edit = GetDlgItem(*dlg, IDC_DESIRED_BAUD);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int{QDialog::Rejected});
    }

    void enterOnFocusedCalculateCalculatesAgain() {
        auto dlg = NewCalculator();
        MessageBoxCatcher catcher;
        Fill(*dlg, "72000000", "1", "115200");
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        auto* calculate = qobject_cast<QPushButton*>(GetDlgItem(*dlg, IDC_CALCULATE));
        QTest::mouseClick(calculate, Qt::LeftButton);
        calculate->setFocus();
        QCOMPARE(Results(*dlg).front(), QStringLiteral("115200"));
        SetDlgItemText(*dlg, IDC_DESIRED_BAUD, QStringLiteral("921600"));
        // A focused push button takes Enter itself, ahead of the default button Close, which is
        // why the window is still visible afterwards.
        QTest::keyClick(calculate, Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        // Hexadecimal 7d is 125, and 72000000 / (1 × 5 × 125/8) is 921600.
        QCOMPARE(Results(*dlg), (QStringList{"921600", "0001", "05", "7d", "N/A", "N/A"}));
    }

    void escapeCloses() {
        auto dlg = NewCalculator();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    }

    // clang-format off
    void systemCommands_data() {
        QTest::addColumn<uint>("command");
        QTest::addColumn<int>("key");
        QTest::newRow("about, closed by Enter") << uint{IDM_ABOUTBOX} << int{Qt::Key_Return};
        // The low four bits of a system command are reserved and have to be masked before
        // comparing: 0x001F becomes 0x0010, which must open the About box too.
        QTest::newRow("low bits masked, closed by Escape") << 0x001Fu << int{Qt::Key_Escape};
    }
    // clang-format on

    void systemCommands() {
        QFETCH(uint, command);
        QFETCH(int, key);
        auto dlg = NewCalculator();
        dlg->show();
        const AboutRun run = RunAbout(*dlg, command, static_cast<Qt::Key>(key));
        QVERIFY(run.shown);
        QCOMPARE(run.caption, QStringLiteral("About Veltrane"));
        QVERIFY(run.modalOverOwner);
        QVERIFY(run.centredOverOwner);
        // With no button in the box, the key alone can have closed it.
        QVERIFY(!run.hasButtons);
        QVERIFY(run.closed);
        QVERIFY(dlg->isVisible());
    }

    void standardSystemCommands() {
        auto dlg = NewCalculator();
        dlg->show();
        const AboutRun move = RunAbout(*dlg, 0xF010, Qt::Key_Escape);  // move: the WM's own
        QVERIFY(!move.shown);
        QVERIFY(dlg->isVisible());
        // The move command above left the window open; this one has to close it without any
        // question to the user.
        dlg->OnSysCommand(SC_CLOSE, 0);
        QVERIFY(!dlg->isVisible());
    }

    void dialogUnitsFollowTheFont() {
        const DialogBaseUnits units{6, 13};
        // A horizontal unit is a quarter of the base width and a vertical one an eighth of the
        // base height, rounded to the nearest pixel: 174 × 6 / 4 = 261, and 164 × 13 / 8 = 266.5
        // becomes 267.
        QCOMPARE(MapDialogRect(units, 174, 164, 50, 14), QRect(261, 267, 75, 23));
        QCOMPARE(MapDialogRect(units, 0, 0, 232, 183), QRect(0, 0, 348, 297));

        auto dlg = NewCalculator();
        const DialogBaseUnits actual = GetDialogBaseUnits(dlg->font());
        QVERIFY(actual.x > 0 && actual.y > 0);
        // The expected size is worked out from the font in use, so the check holds on a machine
        // with other fonts than the 6 by 13 example.
        QCOMPARE(dlg->size(), MapDialogRect(actual, 0, 0, 232, 183).size());
        QCOMPARE(GetDlgItem(*dlg, IDCANCEL)->geometry(), MapDialogRect(actual, 174, 164, 50, 14));
    }
};

// Supplies main with a QApplication and runs the slots in the order they are declared.
QTEST_MAIN(VeltraneDlgTest)
#include "veltrane_dlg_test.moc"
