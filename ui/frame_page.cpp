// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frame_page.h"

#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "service/link_tables.h"
#include "service/number_text.h"
#include "ui/link_page.h"
#include "ui/settings_page.h"

namespace {

// The page's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("Veltrane", "Frame Timin&g");
constexpr char kSaveName[] = "frame.png";
constexpr char kPictureName[] = QT_TRANSLATE_NOOP("Veltrane", "Frame timing");
constexpr char kSummaryName[] = QT_TRANSLATE_NOOP("Veltrane", "Frame timing's setting");
constexpr char kCalculators[] = QT_TRANSLATE_NOOP("Veltrane", "the calculator's setting");
constexpr char kFromSettings[] = QT_TRANSLATE_NOOP("Veltrane", "chosen on the Settings page");
constexpr char kFromLink[] = QT_TRANSLATE_NOOP("Veltrane", "chosen on the Link page");
constexpr char kSetting[] = QT_TRANSLATE_NOOP(
    "Veltrane", "Divisor %1, times clock %2, prescaler %3 (%4 baud) for %5 baud, %6");
constexpr char kLink[] =
    QT_TRANSLATE_NOOP("Veltrane", "Frame %1 against a far end at %2 baud: %3, margin %4 %");
constexpr char kNoSetting[] = QT_TRANSLATE_NOOP("Veltrane", "No setting reaches %1 baud (%2)");
constexpr char kNotTimed[] =
    QT_TRANSLATE_NOOP("Veltrane", "The far end does not produce %1 baud, nothing to time");
constexpr char kTowards[] = QT_TRANSLATE_NOOP(
    "Veltrane", "This end to the far end, received there at oversampling %1, q = %2");
constexpr char kFrom[] = QT_TRANSLATE_NOOP(
    "Veltrane", "The far end to this end, received here at oversampling %1, q = %2");
constexpr char kInside[] = QT_TRANSLATE_NOOP(
    "Veltrane", "%1: every sample inside its bit; nearest an edge %2, %3 % of a bit from it.");
constexpr char kLeaves[] =
    QT_TRANSLATE_NOOP("Veltrane", "%1: the sample of %2 leaves its bit by up to %3 % of a bit.");
constexpr char kLegend[] = QT_TRANSLATE_NOOP(
    "Veltrane",
    "Each bar: where the receiver samples the bit, from the start edge seen at once to 1/t bit "
    "late.\nGreen far from the bit's edges, red at or beyond them.");
constexpr char kShown[] = QT_TRANSLATE_NOOP("Veltrane", "Frame of %1 baud, %2");
constexpr char kCopied[] = QT_TRANSLATE_NOOP("Veltrane", "Copied the frame's timing as CSV");

// The picture's measures, in scene units (pixels at 1:1).
constexpr double kCellWidth = 56;
constexpr double kCellHeight = 44;
constexpr double kTitleHeight = 22;  // a lane's title above its cells
constexpr double kSpanTop = 22;      // the span's top inside the cell, under the bit's name
constexpr double kSpanHeight = 14;
// A title of 22 and a cell of 44 take 66; the distance under the nearest bit starts 4 lower, at
// 70, which leaves 42 for that text and the gap before the next lane's title.
constexpr double kLaneHeight = 112;  // from one lane's title to the next one's
constexpr double kMargin = 8;

// A span's colour by its distance from the nearer cell edge, in bits: red at or beyond the
// edge, through orange and yellow to green a quarter of a bit inside.
QColor SpanColour(double distance) {
    if (distance <= 0) {
        return {0xb0, 0x00, 0x20};
    }
    // The hue runs from 0 (red) to 1/3 (green): a distance of 0.125 gives 0.5 / 3, a hue of 60
    // degrees, yellow; from 0.25 on, min() holds it at green.
    return QColor::fromHsvF(static_cast<float>(std::min(distance / 0.25, 1.0) / 3), 0.85f, 0.8f);
}

// A distance in percent of a bit, as veltrane-calc writes it, in every locale.
QString PercentText(double fraction) {
    return QString::fromStdString(DecimalText(100 * fraction, 3));
}

QString ShownCell(const ReportCell& cell) {
    return QString::fromStdString(CellText(cell));
}

// The setting of a row of a report with divisor, times clock and prescaler columns.
std::optional<UartSettings> RowSettings(const Report& report, size_t row) {
    UartSettings settings;
    size_t found = 0;
    // The row's bound stands in the loop's condition, so a row past the report's end is never
    // read: nothing is found and the result is empty.
    for (size_t column = 0; column < report.columns.size() && row < report.rows.size(); ++column) {
        const std::string& key = report.columns[column].key;
        const auto value = report.rows[row][column].number;
        if (key == "divisor") {
            settings.divisor = static_cast<uint16_t>(value);
        } else if (key == "timesClock") {
            settings.timesClock = static_cast<uint8_t>(value);
        } else if (key == "prescaler") {
            settings.prescaler = static_cast<uint8_t>(value);
        } else {
            continue;
        }
        ++found;
    }
    // All three columns are required; a report that lacks one must not yield a setting whose
    // missing part is merely the default.
    return found == 3 ? std::optional(settings) : std::nullopt;
}

}  // namespace

CFramePage::CFramePage(QWidget* parent) : CWorkbenchPage(UiText(kTitle), parent) {
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel;
    m_summary->setAccessibleName(UiText(kSummaryName));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    // A view does not own its scene, so the page is made the scene's parent.
    m_scene = new QGraphicsScene(this);
    // The items are drawn in fixed colours, so the ground is fixed as well and does not follow the
    // desktop's theme.
    m_scene->setBackgroundBrush(Qt::white);
    m_view = new QGraphicsView(m_scene);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setAccessibleName(UiText(kPictureName));
    layout->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = NewSaveImageButton(QString::fromLatin1(kSaveName),
                                           [this](const QString& name) { SaveImage(name); });
    QPushButton* copy = NewCopyDataButton([this] { CopyData(); });
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Works out the calculator's setting for the inputs. Where there is none, the choice is kept
// without settings, and Draw() says so in place of a picture.
void CFramePage::Show(const WorkbenchInputs& inputs) {
    const std::optional<LinkSetting> calculator = CalculatorLinkSetting(
        inputs.crystalHz, inputs.clockScale, inputs.maxBaud, inputs.desiredRate, inputs.link);
    m_choice = {inputs.Clock(), inputs.desiredRate,
                calculator ? std::optional(calculator->settings) : std::nullopt, inputs.link};
    Draw(UiText(kCalculators));
}

void CFramePage::ShowChoice(const FrameChoice& choice, const QString& from) {
    m_choice = choice;
    Draw(from);
}

// Both views need their models before this is called: a view gets a new selection model with each
// setModel, and these connections are to the ones present now. The handlers keep references to
// both pages and read them anew at every change of row.
void CFramePage::FollowChoices(const CSettingsPage& settings, const CLinkPage& link) {
    connect(settings.View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &settings](const QModelIndex& current) {
                // Here the view's row indexes the report directly, while the Link page's row below
                // goes through its sorting proxy first.
                const std::optional<UartSettings> chosen =
                    current.isValid()
                        ? RowSettings(settings.Model()->Table(), static_cast<size_t>(current.row()))
                        : std::nullopt;
                // With no current row, or a report without the three columns, the frame last shown
                // stays.
                if (!chosen) {
                    return;
                }
                const WorkbenchInputs& shown = settings.ShownInputs();
                // The row may hold the very setting the calculator finds for these inputs; it is
                // then labelled as the calculator's, as Show() labels it, and not as a choice of
                // the user's.
                const std::optional<LinkSetting> calculator =
                    CalculatorLinkSetting(shown.crystalHz, shown.clockScale, shown.maxBaud,
                                          shown.desiredRate, shown.link);
                const bool own = calculator && calculator->settings == *chosen;
                ShowChoice({shown.Clock(), shown.desiredRate, chosen, shown.link},
                           UiText(own ? kCalculators : kFromSettings));
            });
    connect(
        link.View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this, &link](const QModelIndex& current) {
            // The user sees the rows in sorted order, but Rows() is in the source model's order,
            // so the row is mapped back: the top row on screen may be, say, row 7 of the source.
            // Without a proxy or a current row it becomes -1, which is turned away below.
            const auto* sorted = qobject_cast<const QSortFilterProxyModel*>(link.View()->model());
            const int row =
                sorted != nullptr && current.isValid() ? sorted->mapToSource(current).row() : -1;
            QString why;
            // The frame is computed from the inputs as they read now. If they cannot be read, the
            // picture stays as it was, and the reason in why is not shown here.
            const std::optional<WorkbenchInputs> shown = link.ReadInputs(why);
            const std::vector<StandardRateRow>& rows = link.Model()->Rows();
            if (row < 0 || static_cast<size_t>(row) >= rows.size() || !shown) {
                return;
            }
            const StandardRateRow& rate = rows[static_cast<size_t>(row)];
            // The best setting comes before the calculator's. A rate with neither is still shown,
            // as one that no setting reaches, unlike an invalid row, which changes nothing.
            const std::optional<LinkSetting>& chosen = rate.best ? rate.best : rate.calculator;
            ShowChoice({shown->Clock(), rate.rate,
                        chosen ? std::optional(chosen->settings) : std::nullopt, shown->link},
                       UiText(kFromLink));
        });
}

// Rebuilds the summary, the scene and the spoken description from m_choice. There are three
// outcomes: no setting, so one line that says so; a setting the far end cannot be timed against,
// so the setting and a second line; or a timing, so the link's margin and both lanes too. m_timing
// is set first because the later steps, TextAlternative() among them, go by it.
void CFramePage::Draw(const QString& from) {
    const FrameChoice& c = m_choice;
    m_timing = c.settings ? TimeLink(c.clock, *c.settings, c.desired, c.link) : std::nullopt;
    // This deletes the former frame's items, so no pointer to an item may be kept from one drawing
    // to the next.
    m_scene->clear();
    QString summary;
    if (!c.settings) {
        summary = UiText(kNoSetting).arg(c.desired).arg(from);
    } else {
        const UartSettings& s = *c.settings;
        // One arg call with six strings fills all the places in a single pass, so a percent sign
        // in a text put in is not taken for a place. That form takes strings only, hence
        // QString::number for the rate.
        summary = UiText(kSetting).arg(ShownCell(ReportCell::Hex(s.divisor, 4)),
                                       ShownCell(ReportCell::Hex(s.timesClock, 2)),
                                       ShownCell(ReportCell::Hex(s.prescaler, 2)),
                                       ShownCell(ReportCell::Produced(ProducedRateOf(c.clock, s))),
                                       QString::number(c.desired), from);
        if (m_timing) {
            // Judged from the same four values as the timing, so that the verdict and the picture
            // speak of the same link.
            const LinkMargin margin = JudgeLink(c.clock, s, c.desired, c.link);
            summary += QLatin1Char('\n') +
                       UiText(kLink).arg(QString::fromStdString(c.link.frame.Name()),
                                         ShownCell(ReportCell::Produced(m_timing->farEndRate)),
                                         VerdictText(margin.verdict),
                                         QString::fromStdString(PercentText(
                                             margin.marginPercent, margin.exactMargin, 3)));
        } else {
            summary += QLatin1Char('\n') + UiText(kNotTimed).arg(c.desired);
        }
    }
    m_summary->setText(summary);
    if (m_timing) {
        // The lanes start at 0 and 112 and the legend at 224, one lane's height apart.
        DrawLane(0, m_timing->towardsFarEnd, 0);
        DrawLane(1, m_timing->fromFarEnd, kLaneHeight);
        auto* legend = m_scene->addSimpleText(UiText(kLegend));
        legend->setPos(0, 2 * kLaneHeight);
    }
    // Set anew for each frame: the rectangle a scene keeps by itself only grows, so a shorter
    // frame would keep the extent of a longer one. Taking the items' bounds also covers a span
    // that reaches left of 0.
    m_scene->setSceneRect(
        m_scene->itemsBoundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin));
    // Comes after setText, since the description begins with the summary label's text.
    m_view->setAccessibleDescription(TextAlternative());
    SetStatus(UiText(kShown).arg(c.desired).arg(from));
}

// Draws one direction as a title and a row of cells, one for each bit. A span's ends are fractions
// of a bit from its cell's left edge: for bit 2 the cell runs from 112 to 168, and samples between
// 0.5 and 0.5625 give a span that starts at 140 and is 3.5 wide. Ends below 0 or above 1 are not
// clipped, so the span visibly enters the neighbouring cell.
void CFramePage::DrawLane(int lane, const DirectionTiming& direction, double top) {
    const char* title = lane == 0 ? kTowards : kFrom;
    m_scene
        ->addSimpleText(UiText(title)
                            .arg(direction.oversampling)
                            .arg(QString::fromStdString(DecimalText(direction.ratio, 6))))
        ->setPos(0, top);
    const double cellTop = top + kTitleHeight;
    const QPen cellPen(QColor(0x60, 0x60, 0x60));
    QPen centrePen(QColor(0xb0, 0xb0, 0xb0));
    centrePen.setStyle(Qt::DashLine);
    for (size_t k = 0; k < direction.bits.size(); ++k) {
        const BitTiming& bit = direction.bits[k];
        const double left = static_cast<double>(k) * kCellWidth;
        auto* cell = m_scene->addRect(left, cellTop, kCellWidth, kCellHeight, cellPen);
        // Tags an item with its kind, lane and bit, so that it can be told apart among the scene's
        // items. Cells, spans and the nearest distance are tagged; titles, bit names and centre
        // lines are not.
        const auto mark = [lane, k](QGraphicsItem* item, const char* kind) {
            item->setData(kFrameItemKind, QString::fromLatin1(kind));
            item->setData(kFrameItemLane, lane);
            item->setData(kFrameItemBit, static_cast<int>(k));
        };
        mark(cell, kFrameCell);
        // The bit's centre, from 3 above the span to 2 above the cell's bottom, so that it shows
        // on both sides of the span drawn over it.
        m_scene->addLine(left + kCellWidth / 2, cellTop + kSpanTop - 3, left + kCellWidth / 2,
                         cellTop + kCellHeight - 2, centrePen);
        auto* name = m_scene->addSimpleText(QString::fromStdString(bit.name));
        name->setPos(left + (kCellWidth - name->boundingRect().width()) / 2, cellTop + 3);
        const bool nearest = k == direction.nearest;
        auto* span = m_scene->addRect(left + bit.earliest * kCellWidth, cellTop + kSpanTop,
                                      (bit.latest - bit.earliest) * kCellWidth, kSpanHeight,
                                      nearest ? QPen(Qt::black, 2) : QPen(Qt::NoPen),
                                      SpanColour(bit.edgeDistance));
        span->setZValue(1);  // over the next cell's edge where it leaves its own
        mark(span, kFrameSpan);
        // Only the lane's nearest bit has its distance written out, beneath the cell and centred
        // on the span rather than on the cell, so the text follows a span that leaves its bit.
        if (nearest) {
            auto* distance =
                m_scene->addSimpleText(PercentText(bit.edgeDistance) + QStringLiteral(" %"));
            const double middle = left + (bit.earliest + bit.latest) / 2 * kCellWidth;
            distance->setPos(middle - distance->boundingRect().width() / 2,
                             cellTop + kCellHeight + 4);
            mark(distance, kFrameNearest);
        }
    }
}

// The picture in words, for the view's accessible description and for the saved image. It adds to
// the summary one sentence for each direction, about its nearest bit alone, as that bit decides
// whether every sample stays inside. It relies on nearest being a valid index into bits.
QString CFramePage::TextAlternative() const {
    QString text = m_summary->text();
    if (!m_timing) {
        return text;
    }
    for (int lane = 0; lane < 2; ++lane) {
        const DirectionTiming& direction =
            lane == 0 ? m_timing->towardsFarEnd : m_timing->fromFarEnd;
        const BitTiming& nearest = direction.bits[direction.nearest];
        const QString title = UiText(lane == 0 ? kTowards : kFrom)
                                  .arg(direction.oversampling)
                                  .arg(QString::fromStdString(DecimalText(direction.ratio, 6)));
        const QString name = QString::fromStdString(nearest.name);
        // The second text says itself that the sample leaves its bit, so the negative distance is
        // passed with its sign turned: -0.02 is told as 2 % of a bit.
        text += QLatin1Char('\n') +
                (nearest.edgeDistance >= 0
                     ? UiText(kInside).arg(title, name, PercentText(nearest.edgeDistance))
                     : UiText(kLeaves).arg(title, name, PercentText(-nearest.edgeDistance)));
    }
    return text;
}

// The margin makes the scene's area begin left of and above 0, so rendering moves its corner to
// the picture's origin, at one scene unit to a pixel. WriteImage gets two ways to the same
// picture: painting on a painter it supplies, and a finished raster image.
bool CFramePage::SaveImage(const QString& fileName) {
    const QRectF area = m_scene->sceneRect();
    const QRectF target(QPointF(0, 0), area.size());
    return WriteImage(
        fileName, area.size().toSize(), UiText(kPictureName), TextAlternative(),
        [this, area, target](QPainter& painter) { m_scene->render(&painter, target, area); },
        [this, area, target] {
            QImage picture(area.size().toSize(), QImage::Format_ARGB32);
            // A new QImage holds undefined pixels until it is filled.
            picture.fill(Qt::white);
            QPainter painter(&picture);
            // The view's antialiasing does not apply here: the hint belongs to the painter, not to
            // the scene.
            painter.setRenderHint(QPainter::Antialiasing);
            m_scene->render(&painter, target, area);
            return picture;
        });
}

void CFramePage::CopyData() {
    if (!MayExport()) {
        return;
    }
    Report setting = TimingSettingReport();
    Report bits = TimingReport();
    // The rows are worked out again from m_choice, the choice on screen, and not from m_timing.
    // The call fills both reports, but only the bits' report goes to the clipboard.
    AddTimingRows(setting, bits, m_choice.clock, m_choice.desired, m_choice.settings,
                  m_choice.link);
    QGuiApplication::clipboard()->setText(QString::fromStdString(RenderCsv(bits)));
    SetStatus(UiText(kCopied));
}
