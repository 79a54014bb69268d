// SPDX-License-Identifier: GPL-3.0-or-later
// The Frame Timing page offscreen: its sample spans lie where the frame's timing puts them, it
// follows the other pages' choices, and it saves and copies what it shows.
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/far_end_choice.h"
#include "ui/frame_page.h"
#include "ui/link_page.h"
#include "ui/settings_page.h"
#include "ui/workbench_wnd.h"

namespace {

// The scene's item of a kind for a lane's bit, or null.
QGraphicsItem* Item(const QGraphicsScene& scene, const char* kind, int lane, size_t bit) {
    // Searches the whole scene by the data attached to each item. An item without such data reads
    // as an empty kind, so it can't match one of the named kinds.
    for (QGraphicsItem* item : scene.items()) {
        if (item->data(kFrameItemKind).toString() == QLatin1String(kind) &&
            item->data(kFrameItemLane).toInt() == lane &&
            item->data(kFrameItemBit).toInt() == static_cast<int>(bit)) {
            return item;
        }
    }
    return nullptr;
}

QRectF Rect(const QGraphicsItem* item) {
    // The cast is unchecked, so the item must be a non-null rectangle item. Its rect() leaves out
    // the pen's width, which boundingRect() would add and so shift the edges compared below.
    return item->mapRectToScene(static_cast<const QGraphicsRectItem*>(item)->rect());
}

LinkConditions Link(const char* frame, std::optional<int32_t> farEndPpm) {
    LinkConditions link;
    // The format is dereferenced unchecked, so the callers must pass one that parses.
    link.frame = *ParseFrameFormat(frame);
    link.farEndPpm = farEndPpm;
    return link;
}

}  // namespace

// QTest::addColumn and QFETCH carry the value in a QVariant, which needs this declaration, at
// global scope and before its first use.
Q_DECLARE_METATYPE(FrameChoice)

class FramePageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("veltrane")); }

    // Each span from earliest to latest of its cell, red where it reaches the edge, the nearest
    // one's distance beside it: the failing 9-bit link, the ok one, and 115200 at 8N1.
    void spansLieWhereTheNumbersSay_data() {
        QTest::addColumn<FrameChoice>("choice");
        QTest::addColumn<bool>("arrives");
        // 72000000 * 8 / (1 * 4 * 9) = 16000000. The far end's 12000 ppm is 1.2 %, so the two
        // clocks lie about 2.2 % apart when it is fast, but only about 0.2 % when it is slow.
        const UartSettings nineBits{1, 4, 9};  // 16000000 baud at 72 MHz, 1 % slow
        QTest::newRow("9E1, far end 1.2 % fast")
            << FrameChoice{72000000, 16161616, nineBits, Link("9E1", 12000)} << false;
        QTest::newRow("9E1, far end 1.2 % slow")
            << FrameChoice{72000000, 16161616, nineBits, Link("9E1", -12000)} << true;
        QTest::newRow("8N1 at 115200, far end unknown")
            << FrameChoice{72000000, 115200, UartSettings{2, 10, 250}, Link("8N1", std::nullopt)}
            << true;
    }

    void spansLieWhereTheNumbersSay() {
        QFETCH(FrameChoice, choice);
        QFETCH(bool, arrives);
        CFramePage page;
        page.ShowChoice(choice, QStringLiteral("test"));
        const std::optional<LinkTiming>& timing = page.Timing();
        // QVERIFY returns from the test on failure, so the dereferences below are reached only
        // with a timing present.
        QVERIFY(timing);
        const QGraphicsScene& scene = *page.Scene();
        bool allInside = true;
        for (int lane = 0; lane < 2; ++lane) {
            const DirectionTiming& direction =
                lane == 0 ? timing->towardsFarEnd : timing->fromFarEnd;
            for (size_t k = 0; k < direction.bits.size(); ++k) {
                const BitTiming& bit = direction.bits[k];
                const QGraphicsItem* cell = Item(scene, kFrameCell, lane, k);
                const QGraphicsItem* span = Item(scene, kFrameSpan, lane, k);
                // Checked before Rect, which dereferences both items.
                QVERIFY(cell != nullptr && span != nullptr);
                const QRectF c = Rect(cell);
                const QRectF s = Rect(span);
                // A span's centre may lie outside its cell only when the sample has passed the
                // edge, that is, at a negative distance.
                QVERIFY(c.contains(s.center().x(), s.center().y()) || bit.edgeDistance < 0);
                // The earliest and latest points are fractions of the cell's width: 0 is its left
                // edge, 1 its right, and 0.5 its middle.
                QVERIFY(qAbs(s.left() - (c.left() + bit.earliest * c.width())) < 1e-9);
                QVERIFY(qAbs(s.right() - (c.left() + bit.latest * c.width())) < 1e-9);
                const QColor colour = static_cast<const QGraphicsRectItem*>(span)->brush().color();
                // A distance of exactly 0 is already red, yet still counts as inside for allInside
                // below.
                QCOMPARE(colour == QColor(0xb0, 0x00, 0x20), bit.edgeDistance <= 0);
                const auto* distance = static_cast<const QGraphicsSimpleTextItem*>(
                    Item(scene, kFrameNearest, lane, k));
                // Holds both ways: the nearest bit of each lane must have the label, and no other
                // bit may have one.
                QCOMPARE(distance != nullptr, k == direction.nearest);
                if (distance != nullptr) {
                    // The distance is a fraction of a bit shown as a percentage with three
                    // decimals, so 0.125 reads "12.500 %".
                    QCOMPARE(distance->text(), QString::number(100 * bit.edgeDistance, 'f', 3) +
                                                   QStringLiteral(" %"));
                }
                allInside = allInside && bit.edgeDistance >= 0;
            }
        }
        QCOMPARE(allInside, arrives);
        QCOMPARE(page.View()->accessibleDescription(), page.TextAlternative());
        QCOMPARE(page.TextAlternative().contains(QStringLiteral("leaves its bit")), !arrives);
    }

    // The calculator's setting first; a row chosen on the Settings page, then on the Link page,
    // for that page's own far end.
    void followsTheOtherPagesChoices() {
        CWorkbenchWnd workbench;
        workbench.Follow(72000000, 1, 18000000, 115200);
        // The rows used below come from these tables, so they must be finished first;
        // processEvents then delivers what is still queued.
        workbench.WaitForTables();
        QApplication::processEvents();
        CFramePage* page = workbench.FramePage();
        // 72000000 * 8 / (2 * 10 * 250) is exactly 115200.
        QCOMPARE(page->Choice().settings, std::optional(UartSettings{2, 10, 250}));
        QTableView* settings = workbench.SettingsPage()->View();
        settings->setCurrentIndex(settings->model()->index(3, 0));
        const Report& table = workbench.Settings()->Table();
        // Columns 2 and 4 of the report hold the divisor and the clocks per bit. The view's row 3
        // is taken to be the report's row 3, which holds only while the view keeps the report's
        // order.
        QCOMPARE(page->Choice().settings->divisor, table.rows[3][2].number);
        QCOMPARE(page->Choice().settings->timesClock, table.rows[3][4].number);
        QVERIFY(page->Status().contains(QStringLiteral("Settings page")));
        // Against the Settings page's own far end, once it has one.
        workbench.SettingsPage()->FarEnd()->KindBox()->setCurrentIndex(1);
        workbench.SettingsPage()->WaitForResult();
        // Another row than before, because setting the current index to the one it already has
        // emits no change.
        settings->setCurrentIndex(settings->model()->index(1, 0));
        QVERIFY(page->Choice().link.farEndUart.has_value());

        CLinkPage* link = workbench.LinkPage();
        link->WaitForResult();
        QTableView* pairs = link->View();
        // The last row, to match Rows().back() below; the link table must have at least one row.
        const int row = pairs->model()->rowCount() - 1;
        pairs->setCurrentIndex(pairs->model()->index(row, 0));
        QVERIFY(page->Choice().link.farEndUart.has_value());
        // The rate and the status tell this choice from the one made on the Settings page, which
        // had a far end too.
        QCOMPARE(page->Choice().desired, link->Model()->Rows().back().rate);
        QVERIFY(page->Status().contains(QStringLiteral("Link page")));
    }

    // Copy Data is veltrane-calc --timing --csv of the same setting; both images are written,
    // the SVG with the text alternative.
    void copiesAndSaves() {
        CWorkbenchWnd workbench;
        CFramePage* page = workbench.FramePage();
        QProcess calc;
        // Runs alongside the page's own work; its output is read only after waitForFinished, which
        // also returns false if the program couldn't start.
        calc.start(QStringLiteral(VELTRANE_CALC),
                   {QStringLiteral("--timing"), QStringLiteral("--csv"), QStringLiteral("115200")});
        page->ShowChoice({72000000, 115200, UartSettings{2, 10, 250}, LinkConditions{}},
                         QStringLiteral("test"));
        page->CopyData();
        QVERIFY(calc.waitForFinished(60000));
        // Compared byte for byte, so the header, the separators and the line ends must agree too.
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), calc.readAllStandardOutput());
        // Removes the directory and the images in it when the test ends, also after a failed
        // check.
        QTemporaryDir dir;
        // SaveImage is given nothing but the path, so the ending alone tells it which format is
        // wanted.
        for (const char* name : {"frame.png", "frame.svg"}) {
            const QString file = dir.filePath(QLatin1String(name));
            QVERIFY2(page->SaveImage(file), qPrintable(page->Status()));
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            // Catches a file that was created but left empty or nearly so.
            QVERIFY(bytes.size() > 1000);
            if (file.endsWith(QLatin1String(".svg"))) {
                // Searches the raw bytes, so the phrase must stand in the SVG uncompressed and
                // unbroken.
                QVERIFY(bytes.contains("every sample inside its bit"));
            }
        }
    }
};

// Creates the QApplication that the widgets and the clipboard need. The moc file is included after
// it because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(FramePageTest)
#include "frame_page_test.moc"
