// SPDX-License-Identifier: GPL-3.0-or-later
// The Frame Timing page: a setting's frame drawn both ways, this end to the far end and back.
// Each lane shows the sender's bit cells (S, D0..., P, Stop) and in each cell the span in which
// the receiver at the other end samples it, from the start edge seen at once to 1/t bit late
// (service/frame_timing.h), coloured by how near it comes to the cell's edge; the nearest is
// marked with its distance in percent of a bit. It shows the calculator's setting, or the one
// chosen on the Settings or Link page; Save Image writes PNG or SVG, Copy Data the numbers as
// veltrane-calc --timing --csv writes them, and the picture's text alternative says them in
// words.
#pragma once

#include <optional>

#include "service/frame_timing.h"
#include "ui/workbench_page.h"

class CLinkPage;
class CSettingsPage;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

// What the page draws: a setting at a clock for a desired rate, against the link's far end.
struct FrameChoice {
    uint32_t clock = 0;
    uint32_t desired = 0;
    std::optional<UartSettings> settings;  // none: nothing reaches the rate
    LinkConditions link;
};

// The keys of the data each drawn item of a lane carries: what it is, its lane (0 this end to
// the far end, 1 back) and its bit.
enum FrameItemKey { kFrameItemKind = 0, kFrameItemLane = 1, kFrameItemBit = 2 };
inline constexpr char kFrameCell[] = "cell";
inline constexpr char kFrameSpan[] = "span";
inline constexpr char kFrameNearest[] = "nearest";  // the nearest span's distance

class CFramePage final : public CWorkbenchPage {
    Q_OBJECT

public:
    explicit CFramePage(QWidget* parent = nullptr);

    // The calculator's setting for the configuration.
    void Show(const WorkbenchInputs& inputs) override;
    // A setting another page chose; from names it ("the Settings page").
    void ShowChoice(const FrameChoice& choice, const QString& from);
    // Shows the row chosen on the Settings page and the one chosen on the Link page, each for
    // the page's own far end (and the Link page's crystal).
    void FollowChoices(const CSettingsPage& settings, const CLinkPage& link);

    QGraphicsScene* Scene() const { return m_scene; }
    QGraphicsView* View() const { return m_view; }
    const FrameChoice& Choice() const { return m_choice; }
    const std::optional<LinkTiming>& Timing() const { return m_timing; }
    // The picture in words, as its accessible description gives it.
    QString TextAlternative() const;
    // PNG, or SVG by the name's suffix.
    bool SaveImage(const QString& fileName);
    // The numbers as CSV onto the clipboard.
    void CopyData();

private:
    void Draw(const QString& from);
    void DrawLane(int lane, const DirectionTiming& direction, double top);

    FrameChoice m_choice;
    std::optional<LinkTiming> m_timing;
    QLabel* m_summary = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
};
