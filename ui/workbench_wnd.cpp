// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workbench_wnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "service/value_reading.h"
#include "ui/accessible_values.h"
#include "ui/background_job.h"
#include "ui/calculate.h"
#include "ui/crystal_page.h"
#include "ui/frame_page.h"
#include "ui/link_page.h"
#include "ui/plot_page.h"
#include "ui/settings_page.h"
#include "ui/standard_rates_page.h"

namespace {

// The window's texts.
constexpr char kCaption[] = QT_TRANSLATE_NOOP("Veltrane", "Veltrane Workbench");
constexpr char kConfiguration[] = QT_TRANSLATE_NOOP("Veltrane", "Configuration");
constexpr char kTabsName[] = QT_TRANSLATE_NOOP("Veltrane", "Workbench pages");
constexpr char kStatusName[] = QT_TRANSLATE_NOOP("Veltrane", "Status");
// %1 is the page's name and %2 its own message; ShowStatus fills both in.
constexpr char kStatusLine[] = QT_TRANSLATE_NOOP("Veltrane", "%1: %2");
// The leading space matters: BuildInputs appends this to a field's accessible name, giving "Clock
// scale problem" for the message label beside that box.
constexpr char kProblem[] = QT_TRANSLATE_NOOP("Veltrane", " problem");
constexpr char kFarEndUnknown[] = QT_TRANSLATE_NOOP("Veltrane", "unknown");
constexpr char kFarEndTip[] = QT_TRANSLATE_NOOP(
    "Veltrane",
    "Signed, positive when the far end is faster; left empty, the far end is not known and "
    "each end may be off by the square root of the receiver's tolerance");
constexpr char kFarEndSamplingTip[] = QT_TRANSLATE_NOOP(
    "Veltrane",
    "How many times per bit the far end's receiver samples, 4 to 32; read while Far end (%) "
    "holds a percentage, as a far-end UART receives at its own");

// The label's & marks the mnemonic, which works through the buddy set in BuildInputs.
struct InputField {
    const char* label;   // with its mnemonic
    const char* name;    // the accessible name
    const char* widest;  // the widest value the box reads
};

// The rows stand in the order of the window's Input enum, whose values index this table, m_edits
// and m_errors alike. A new input needs its enum value and its row at the same position, or a box
// gets another's label and messages.
constexpr std::array<InputField, 8> kFields = {
    {{QT_TRANSLATE_NOOP("Veltrane", "C&rystal (Hz):"),
      QT_TRANSLATE_NOOP("Veltrane", "Crystal frequency in Hz"), "4294967295"},
     {QT_TRANSLATE_NOOP("Veltrane", "Clock sc&ale:"), QT_TRANSLATE_NOOP("Veltrane", "Clock scale"),
      "-2147483648"},
     {QT_TRANSLATE_NOOP("Veltrane", "&Bound (baud):"),
      QT_TRANSLATE_NOOP("Veltrane", "Highest rate considered"), "4294967295"},
     {QT_TRANSLATE_NOOP("Veltrane", "&Desired rate:"),
      QT_TRANSLATE_NOOP("Veltrane", "Desired rate in baud"), "4294967295"},
     {QT_TRANSLATE_NOOP("Veltrane", "&Frame:"), QT_TRANSLATE_NOOP("Veltrane", "Frame format"),
      "8N1.5"},
     {QT_TRANSLATE_NOOP("Veltrane", "Crystal pp&m:"),
      QT_TRANSLATE_NOOP("Veltrane", "Crystal tolerance in ppm"), "1000000"},
     {QT_TRANSLATE_NOOP("Veltrane", "Far &end (%):"),
      QT_TRANSLATE_NOOP("Veltrane", "Far end's rate error in percent"), "-10.0000"},
     {QT_TRANSLATE_NOOP("Veltrane", "Far end o&versampling:"),
      QT_TRANSLATE_NOOP("Veltrane", "Far end's receiver oversampling"), "32"}}};

// The width of a box that shows widest whole, with a digit to spare.
int BoxWidth(const QLineEdit& edit, const QString& widest) {
    // The style works out the frame and padding, so the width follows the platform's look instead
    // of a fixed guess. The height passed in is only the edit's current one, as the result uses
    // the width alone.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // initFrom copies the widget's general state but not the frame's width, which belongs to the
    // frame option.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QMargins margins = edit.textMargins();
    const int text = edit.fontMetrics().horizontalAdvance(widest + QLatin1Char('0'));
    // 2: the line edit's own margin either side of its text.
    const QSize contents(text + 2 * 2 + margins.left() + margins.right(), edit.height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &edit).width();
}

// The default size, where the screen has room for it.
constexpr QSize kPreferredSize(1000, 640);

}  // namespace

// The order matters: the boxes and tabs must exist before the signals that use them are connected,
// and Follow comes last because it fills the boxes, stops the timer and computes for every page.
CWorkbenchWnd::CWorkbenchWnd(const WorkbenchInputs& start, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    InstallAccessibleValues();
    setWindowTitle(UiText(kCaption));
    // Closing only hides the window. Its boxes, pages and m_placed survive, so the next show finds
    // it where it was left.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGroupBox(UiText(kConfiguration));
    // The edits' handlers use m_recompute, which is created further down. They run on textEdited,
    // which the user's typing emits and setText does not, so none runs while the boxes are being
    // filled here.
    BuildInputs(inputs);
    layout->addWidget(inputs);
    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(UiText(kTabsName));
    m_standardPage = new CStandardRatesPage;
    m_settingsPage = new CSettingsPage;
    m_plotPage = new CPlotPage;
    m_crystalPage = new CCrystalPage;
    m_linkPage = new CLinkPage;
    m_framePage = new CFramePage;
    // This order is the order of the tabs. AddPage takes CWorkbenchPage, the type Recompute casts
    // each tab's widget back to.
    for (CWorkbenchPage* page :
         {static_cast<CWorkbenchPage*>(m_standardPage),
          static_cast<CWorkbenchPage*>(m_settingsPage), static_cast<CWorkbenchPage*>(m_plotPage),
          static_cast<CWorkbenchPage*>(m_crystalPage), static_cast<CWorkbenchPage*>(m_linkPage),
          static_cast<CWorkbenchPage*>(m_framePage)}) {
        AddPage(page);
    }
    m_framePage->FollowChoices(*m_settingsPage, *m_linkPage);
    layout->addWidget(m_tabs, 1);
    // Kept in m_status as a plain QLabel; ShowStatus casts it back to CMessageLabel, so another
    // kind of label must not be put there.
    auto* status = new CMessageLabel;
    status->setObjectName(QStringLiteral("status"));
    status->setAccessibleName(UiText(kStatusName));
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status = status;
    layout->addWidget(m_status);

    // From anywhere in the window, as in a browser: Ctrl+Tab and Ctrl+PgDn go to the next page,
    // Ctrl+Shift+Tab and Ctrl+PgUp to the one before.
    const auto step = [this](int offset) {
        // Adding the count before the remainder keeps the sum from going negative: with six tabs,
        // one back from tab 0 is (0 - 1 + 6) % 6 = 5, and one on from tab 5 is 12 % 6 = 0.
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + offset + m_tabs->count()) %
                                m_tabs->count());
    };
    // With Shift held, Qt may report the Tab key as Key_Backtab, so both spellings are registered
    // for going back.
    for (const auto& [keys, offset] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        // The init-capture copies the offset, since a structured binding cannot be captured by
        // name before C++20 and the loop's variables are gone when the shortcut fires.
        connect(shortcut, &QShortcut::activated, this, [step, by = offset] { step(by); });
    }
    // Brings back the latest message of the page just opened, which another page's message may
    // have replaced in the shared status line.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (const auto* page = qobject_cast<const CWorkbenchPage*>(m_tabs->widget(index))) {
            ShowStatus(*page);
        }
    });

    connect(m_plotPage, &CPlotPage::rateChosen, this, [this](uint32_t rate) {
        // setText does not emit textEdited, so the timer is not started and Recompute has to be
        // called here.
        m_edits[kDesired]->setText(QString::number(rate));
        Recompute();
    });
    // The calculator calculates with the crystal and the window follows it, keeping its own
    // desired rate.
    const auto apply = [this](uint32_t crystalHz) {
        // The flag holds only while the signal is being delivered. It reaches Follow because a
        // direct connection calls its slots inside emit; over a queued connection Follow would run
        // after the flag is cleared and overwrite the desired rate.
        m_applying = true;
        emit crystalApplied(crystalHz);
        m_applying = false;
    };
    connect(m_crystalPage, &CCrystalPage::crystalApplied, this, apply);
    connect(m_linkPage, &CLinkPage::crystalApplied, this, apply);

    m_recompute = new QTimer(this);
    // Each edit restarts the timer, so a burst of typing is computed once, after a pause: keys at
    // 0, 100 and 200 ms lead to a single Recompute at about 350 ms.
    m_recompute->setSingleShot(true);
    m_recompute->setInterval(150);
    connect(m_recompute, &QTimer::timeout, this, &CWorkbenchWnd::Recompute);
    resize(kPreferredSize);
    Follow(start.crystalHz, start.clockScale, start.maxBaud, start.desiredRate);
}

CWorkbenchWnd::~CWorkbenchWnd() = default;

void CWorkbenchWnd::AddPage(CWorkbenchPage* page) {
    m_tabs->addTab(page, page->Title());
    // Connected for every page, not just the one in front, so a page in the background can take
    // the status line too; the name before the message tells which one spoke.
    connect(page, &CWorkbenchPage::statusChanged, this, [this, page] { ShowStatus(*page); });
}

void CWorkbenchWnd::BuildInputs(QWidget* box) {
    auto* grid = new QGridLayout(box);
    // A copy of the window's palette with only the text colour changed, so that the messages keep
    // the window's other colours.
    QPalette warning = palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    for (int i = 0; i < kInputCount; ++i) {
        const InputField& field = kFields[static_cast<size_t>(i)];
        auto* label = new QLabel(UiText(field.label));
        auto* edit = new CValueEdit;
        edit->setAccessibleName(UiText(field.name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(BoxWidth(*edit, UiText(field.widest)));
        label->setBuddy(edit);
        auto* error = new CMessageLabel;
        error->setPalette(warning);
        error->setAccessibleName(UiText(field.name) + UiText(kProblem));
        // Two blocks of four rows, each block three columns wide for label, box and message. Input
        // 5, the crystal's ppm, lands in row 1 with its label in column 3, its box in column 4 and
        // its message in column 5.
        const int row = i % 4;
        const int column = i / 4 * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(error, row, column + 2);
        // The message column takes the spare width, while the boxes keep their fixed widths.
        grid->setColumnStretch(column + 2, 1);
        m_edits[static_cast<size_t>(i)] = edit;
        m_errors[static_cast<size_t>(i)] = error;
        connect(edit, &QLineEdit::textEdited, this, [this] { m_recompute->start(); });
    }
    // The boxes from here on are not touched by Follow: they start with these values and then
    // belong to the user.
    m_edits[kFrame]->setText(QStringLiteral("8N1"));
    m_edits[kPpm]->setText(QStringLiteral("0"));
    m_edits[kFarEnd]->setPlaceholderText(UiText(kFarEndUnknown));
    // Wide enough for the placeholder too, in every language ("unbekannt").
    m_edits[kFarEnd]->setFixedWidth(
        std::max(m_edits[kFarEnd]->width(), BoxWidth(*m_edits[kFarEnd], UiText(kFarEndUnknown))));
    m_edits[kFarEnd]->setToolTip(UiText(kFarEndTip));
    // A percentage far end's receiver; a far-end UART receives at its own, and with the far end
    // unknown there is none to take.
    m_edits[kFarEndSampling]->setText(QString::number(LinkConditions{}.farEndSampling));
    m_edits[kFarEndSampling]->setToolTip(UiText(kFarEndSamplingTip));
    // The far end box starts empty and the handler below runs only on a change, so the first state
    // is set by hand.
    m_edits[kFarEndSampling]->setEnabled(false);
    // textChanged rather than textEdited, so that text set by the program switches the sampling
    // box as well.
    connect(m_edits[kFarEnd], &QLineEdit::textChanged, this,
            [this](const QString& text) { m_edits[kFarEndSampling]->setEnabled(!text.isEmpty()); });
}

void CWorkbenchWnd::Follow(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud,
                           uint32_t desiredRate) {
    m_edits[kCrystal]->setText(QString::number(crystalHz));
    m_edits[kScale]->setText(QString::number(clockScale));
    m_edits[kBound]->setText(QString::number(maxBaud));
    // While a page's crystal is being applied, the calculator's desired rate is left out and the
    // window's own box keeps its text.
    if (!m_applying) {
        m_edits[kDesired]->setText(QString::number(desiredRate));
    }
    // Recompute reads every box at once, including anything just typed, so a pending run would
    // only repeat the work.
    m_recompute->stop();
    Recompute();
}

bool CWorkbenchWnd::ReadInputs() {
    // Works on a copy and stores it only when every box reads, so m_inputs never holds a mixture
    // of new values and refused ones.
    WorkbenchInputs read = m_inputs;
    bool good = true;
    const auto text = [this](Input input) { return m_edits[input]->text(); };
    // An empty reason counts as success and clears the message left by an earlier reading. One
    // refusal makes good false for the rest of the call, yet the other boxes are still read, so
    // all their problems show together.
    const auto say = [&](Input input, const QString& why) {
        static_cast<CMessageLabel*>(m_errors[input])->SetMessage(why);
        m_edits[input]->SetProblem(why);
        good = good && why.isEmpty();
    };
    // Each box by the service's reader, its refusal in the box's own words.
    const auto take = [&](Input input, const auto& answer, auto& value) {
        const ValueRefusal& refusal = answer.refusal;
        // The two-argument arg replaces both places in one pass, so typed text that itself
        // contains %1 or %2 is shown as typed.
        say(input, answer           ? QString()
                   : refusal.quoted ? UiText(kRefused).arg(text(input), UiText(refusal.what))
                                    : UiText(refusal.what));
        // On a refusal the value stays as it was; the copy is then dropped anyway, because good is
        // false.
        value = answer.value.value_or(value);
    };
    const auto words = [&](Input input) { return text(input).toStdString(); };
    take(kCrystal, ReadRateValue("--crystal", words(kCrystal)), read.crystalHz);
    take(kScale, ReadScaleValue(words(kScale)), read.clockScale);
    take(kBound, ReadRateValue("--max", words(kBound)), read.maxBaud);
    take(kDesired, ReadRateValue("RATE", words(kDesired)), read.desiredRate);
    take(kFrame, ReadFrameValue(words(kFrame)), read.link.frame);
    take(kPpm, ReadPpmValue(words(kPpm)), read.link.crystalPpm);
    // The copy may still carry the percentage of an earlier reading, which an emptied box must not
    // leave behind.
    read.link.farEndPpm.reset();
    read.link.farEndSampling = LinkConditions{}.farEndSampling;
    if (!text(kFarEnd).isEmpty()) {
        // farEndPpm is optional, so the value is read into a plain integer first. After a refusal
        // the 0 assigned below goes no further, as the copy is not stored.
        int32_t millionths = 0;
        take(kFarEnd, ReadFarEndValue(words(kFarEnd)), millionths);
        read.link.farEndPpm = millionths;
        take(kFarEndSampling, ReadFarEndSamplingValue(words(kFarEndSampling)),
             read.link.farEndSampling);
    } else {
        // With the far end unknown the sampling box is disabled and its text is not read, so both
        // messages are cleared and leftover text there cannot block the other inputs.
        say(kFarEnd, QString());
        say(kFarEndSampling, QString());
    }
    // Checks the three clock values together, which can be out of range although each reads on its
    // own. It waits until all boxes read, so a box's own message is not replaced by this one.
    if (good &&
        CheckClockValue({read.crystalHz, read.clockScale, read.maxBaud}, ClockUse::Search)) {
        say(kCrystal, UiText(kClockOutOfRange));
    }
    // Tested again because the clock check above may just have turned good to false through say.
    if (good) {
        m_inputs = read;
    }
    return good;
}

void CWorkbenchWnd::Recompute() {
    const bool read = ReadInputs();
    // The pages keep showing the last configuration that read, and say so when asked for it.
    QString problem;
    // Takes the first problem in the order of the inputs and stops there; when all boxes read, the
    // text stays empty and clears the pages' earlier problem.
    for (size_t i = 0; i < kInputCount && problem.isEmpty(); ++i) {
        if (!m_errors[i]->text().isEmpty()) {
            problem = NamedProblem(UiText(kFields[i].name), m_errors[i]->text());
        }
    }
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* page = static_cast<CWorkbenchPage*>(m_tabs->widget(i));
        // Told to every page on each run, and before Show, so a page no longer has the old problem
        // set when it takes the new inputs.
        page->SetInputProblem(problem);
        if (read) {
            page->Show(m_inputs);
        }
    }
}

void CWorkbenchWnd::ShowStatus(const CWorkbenchPage& page) {
    auto* status = static_cast<CMessageLabel*>(m_status);
    // A page without a message empties the line instead of leaving its name and a bare colon.
    status->SetMessage(
        page.Status().isEmpty() ? QString() : UiText(kStatusLine).arg(page.Name(), page.Status()),
        true);
}

QString CWorkbenchWnd::StatusText() const {
    return m_status->text();
}

QSize CWorkbenchWnd::NeededSize() const {
    // Wide enough for the standard rates with the calculator's answer beside each rate, the
    // configuration's messages beside their boxes, and every page's own row of controls.
    constexpr int kCharacters = 110;
    // The larger of what the layout asks for and any minimum set on the window. The height is used
    // as it is; only the width is raised to the character count.
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    return {std::max(least.width(), fontMetrics().averageCharWidth() * kCharacters),
            least.height()};
}

// Lists a few sizes, tries each at 25 positions around the other window and in the area, and keeps
// the best. Sizes are without the frame and positions with it, so frameSize is added or taken off
// wherever the two meet.
void CWorkbenchWnd::PlaceBeside(const QWidget& other) {
    const QScreen* screen = other.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect beside = other.frameGeometry();
    // The window manager's frame, known only once a window is shown: as the other window's.
    const QRect inner = other.geometry();
    // Both rectangles' right() and bottom() name the last pixel inside, so the differences give
    // the frame's exact thickness with no correction by one.
    const QMargins frame(inner.left() - beside.left(), inner.top() - beside.top(),
                         beside.right() - inner.right(), beside.bottom() - inner.bottom());
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize fits = area.size() - frameSize;
    // A small screen wins over the needed size. Every size tried below is at most fits, which the
    // clamps further down rely on.
    const QSize least = NeededSize().boundedTo(fits);
    const QSize preferred = kPreferredSize.expandedTo(least).boundedTo(fits);
    constexpr int kGap = 8;

    // The sizes to try: as preferred, as small as the pages allow, and as large as the room on
    // each side of the other window takes.
    std::vector<QSize> sizes = {preferred, least, QSize(least.width(), preferred.height())};
    // The room includes the new window's frame. With the area's right() at 1919 and the other
    // window's at 799, the room on the right is 1919 - 799 - 8 = 1112 wide.
    for (const QSize room : {QSize(area.right() - beside.right() - kGap, area.height()),
                             QSize(beside.left() - area.left() - kGap, area.height()),
                             QSize(area.width(), area.bottom() - beside.bottom() - kGap),
                             QSize(area.width(), beside.top() - area.top() - kGap)}) {
        const QSize size = preferred.boundedTo(room - frameSize);
        // Room that is too small, or negative where the other window reaches past the area's edge,
        // gives a size below least and is dropped here.
        if (size.width() >= least.width() && size.height() >= least.height()) {
            sizes.push_back(size);
        }
    }
    // Each size to the right of, left of, below and above the other window, and in the area's
    // corners, kept inside the area: the least overlap wins, then the larger window, then the
    // earlier place (right of the other window first).
    QRect best;
    qint64 bestOverlap = 0;
    for (const QSize& size : sizes) {
        const QSize outer = size + frameSize;
        // right() is the last column covered, so + 1 is the first free one: a window ending at 799
        // puts this one at 808, with columns 800 to 807 as the gap.
        const int xs[] = {beside.right() + 1 + kGap, beside.left() - kGap - outer.width(),
                          beside.left(), area.left(), area.right() + 1 - outer.width()};
        const int ys[] = {beside.top(), beside.bottom() + 1 + kGap,
                          beside.top() - kGap - outer.height(), area.top(),
                          area.bottom() + 1 - outer.height()};
        for (const int x : xs) {
            for (const int y : ys) {
                // std::clamp needs its lower bound to be no greater than its upper one, which
                // holds because outer is never larger than the area.
                const QRect placed(
                    QPoint(std::clamp(x, area.left(), area.right() + 1 - outer.width()),
                           std::clamp(y, area.top(), area.bottom() + 1 - outer.height())),
                    outer);
                // Windows that do not meet give an empty rectangle, whose width and height of 0
                // make the overlap 0.
                const QRect shared = placed.intersected(beside);
                const qint64 overlap = qint64{shared.width()} * shared.height();
                const auto larger = [](const QRect& a, const QRect& b) {
                    return qint64{a.width()} * a.height() > qint64{b.width()} * b.height();
                };
                // The first candidate is taken unconditionally, so bestOverlap's starting 0 is
                // never compared. The strict comparisons leave a full tie with the earlier
                // candidate.
                if (best.isNull() || overlap < bestOverlap ||
                    (overlap == bestOverlap && larger(placed, best))) {
                    best = placed;
                    bestOverlap = overlap;
                }
            }
        }
    }
    // resize takes the size without the frame, while move places the frame's own corner.
    resize(best.size() - frameSize);
    move(best.topLeft());
}

void CWorkbenchWnd::showEvent(QShowEvent* event) {
    // Only the first show places the window; later ones keep the position and size the user left.
    if (!m_placed) {
        m_placed = true;
        // The window shows itself first: the pages' results, which fill their tables and plot,
        // wait until its first paint has reached the screen, and the pages stay busy until
        // then. Handed over first, filling them kept the first paint waiting twice as long as
        // the rest of the opening.
        for (CBackgroundJobBase* job : findChildren<CBackgroundJobBase*>()) {
            // Paired with ReleaseResults in paintEvent, which also happens once; holding again on
            // a later show would leave the results waiting, as no further release follows.
            job->HoldResults();
        }
        if (parentWidget() != nullptr && parentWidget()->isVisible()) {
            PlaceBeside(*parentWidget());
        } else if (const QScreen* shown = screen()) {
            // The frame as far as it is known before the window is first mapped.
            const QSize frame = frameGeometry().size() - size();
            const QRect area = shown->availableGeometry();
            // The order lets the screen win: first grown to the needed size, then cut to what the
            // area holds with the frame.
            resize(size().expandedTo(NeededSize()).boundedTo(area.size() - frame));
            const QSize outer = size() + frame;
            move(std::clamp(x(), area.left(), area.right() + 1 - outer.width()),
                 std::clamp(y(), area.top(), area.bottom() + 1 - outer.height()));
        }
    }
    QWidget::showEvent(event);
}

void CWorkbenchWnd::paintEvent(QPaintEvent* event) {
    // Set before the timer is queued, so further paints do not queue a second release. The window
    // is the timer's context object, so nothing runs if it is destroyed first.
    if (!m_painted) {
        m_painted = true;
        // Once the paint under way has been flushed to the screen.
        QTimer::singleShot(0, this, [this] {
            // findChildren searches the whole object tree, so a job is found here, as in
            // showEvent, only while it descends from this window.
            for (CBackgroundJobBase* job : findChildren<CBackgroundJobBase*>()) {
                job->ReleaseResults();
            }
        });
    }
    QWidget::paintEvent(event);
}

CStandardRatesModel* CWorkbenchWnd::StandardRatesModel() const {
    return m_standardPage->Model();
}

CSettingsModel* CWorkbenchWnd::Settings() const {
    return m_settingsPage->Model();
}

CCrystalModel* CWorkbenchWnd::Crystals() const {
    return m_crystalPage->Model();
}

QChartView* CWorkbenchWnd::Chart() const {
    return m_plotPage->Chart();
}

const DeviationPlot& CWorkbenchWnd::Plot() const {
    return m_plotPage->Plot();
}

bool CWorkbenchWnd::IsPlotRunning() const {
    return m_plotPage->IsRunning();
}

bool CWorkbenchWnd::IsCrystalSearchRunning() const {
    return m_crystalPage->IsRunning();
}

// Waits for the standard rates and the settings only; the plot and the crystal search have their
// own running checks above.
void CWorkbenchWnd::WaitForTables() {
    if (m_recompute->isActive()) {  // what is typed is read now, not once typing pauses
        m_recompute->stop();
        Recompute();
    }
    m_standardPage->WaitForResult();
    m_settingsPage->WaitForResult();
}

// Does not read pending typing first, as WaitForTables does, so text typed within the timer's 150
// ms is not yet in the rows. The export below works the same way.
void CWorkbenchWnd::CopyStandardRates() {
    m_standardPage->CopyRows();
}

bool CWorkbenchWnd::ExportCsv(const QString& fileName) {
    return m_standardPage->ExportCsv(fileName);
}

bool CWorkbenchWnd::SaveImage(const QString& fileName) {
    return m_plotPage->SaveImage(fileName);
}

void CWorkbenchWnd::FindCrystals() {
    m_crystalPage->Find();
}

void CWorkbenchWnd::CancelCrystalSearch() {
    m_crystalPage->Cancel();
}
