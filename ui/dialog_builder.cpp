// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_builder.h"

#include "ui/accessible_values.h"
#include "ui/shown_text.h"

#include <qdrawutil.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr char kControlIdProperty[] = "controlId";
constexpr char kStandInFace[] = "DejaVu Sans";

int MulDivRounded(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

Qt::Alignment TextAlignment(uint32_t styles) {
    return ((styles & kAlignRight) != 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A group box as dialog templates mean it: the frame is the template's rectangle with its top
// line lowered to the middle of the caption, and the caption sits on that line. (Qt's own group
// boxes put the caption above the frame, whose top line then runs through the first row.)
class CGroupFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // An etched line, as dialog group boxes have; the style's own group frame would add a
        // caption margin of its own.
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);

        // The caption one character in, with a little of the frame line cleared either side.
        const int pad = metrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
        const QRect caption(metrics.averageCharWidth(), 0,
                            metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
        painter.fillRect(caption, palette().brush(backgroundRole()));
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

QWidget* CreateControl(QDialog& dialog, const ControlTemplate& control, const QIcon& icon) {
    // Numbers shown until the first result are not translated; every other text is.
    const QString text =
        control.kind == ControlKind::ResultField || control.kind == ControlKind::Edit
            ? QString::fromUtf8(control.text)
            : UiText(control.text);
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, &dialog);
            // A push button with the focus takes Enter itself; otherwise the default one does.
            button->setAutoDefault(true);
            button->setDefault((control.styles & kDefaultButton) != 0);
            return button;
        }
        case ControlKind::Edit: {
            auto* edit = new CValueEdit(text, &dialog);
            edit->setAlignment(TextAlignment(control.styles));
            edit->setFrame((control.styles & kBorder) != 0);
            edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            return edit;
        }
        case ControlKind::Label:
        case ControlKind::ResultField: {
            auto* label = control.kind == ControlKind::ResultField ? new CValueLabel(text, &dialog)
                                                                   : new QLabel(text, &dialog);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(TextAlignment(control.styles));
            if ((control.styles & kSunken) != 0) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            if (control.kind == ControlKind::ResultField) {
                // Results are copied into code and notes: selectable, drawn as before.
                label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                               Qt::TextSelectableByKeyboard);
            }
            return label;
        }
        case ControlKind::GroupBox: {
            auto* group = new CGroupFrame(text, &dialog);
            // Drawn behind the controls it frames and never in their way.
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            return group;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(&dialog);
            const QSize size =
                icon.availableSizes().isEmpty() ? QSize(32, 32) : icon.availableSizes().last();
            label->setPixmap(icon.pixmap(size));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
    return nullptr;
}

// Each edit box and result field is named, for screen readers, after the label on its row to its
// left ("Crystal Frequency :" names the crystal box "Crystal Frequency").
void NameFieldsAfterTheirLabels(const DialogTemplate& dialogTemplate,
                                const QList<QWidget*>& widgets) {
    const auto& controls = dialogTemplate.controls;
    for (size_t field = 0; field < controls.size(); ++field) {
        const ControlTemplate& named = controls[field];
        if (named.kind != ControlKind::Edit && named.kind != ControlKind::ResultField) {
            continue;
        }
        for (size_t label = 0; label < controls.size(); ++label) {
            const ControlTemplate& candidate = controls[label];
            if (candidate.kind == ControlKind::Label && candidate.x < named.x &&
                std::abs(candidate.y - named.y) <= 4) {
                QString name = UiText(candidate.text);
                if (name.endsWith(QLatin1String(" :"))) {
                    name.chop(2);
                }
                widgets[static_cast<qsizetype>(field)]->setAccessibleName(name);
                if (auto* text = qobject_cast<QLabel*>(widgets[static_cast<qsizetype>(label)])) {
                    text->setBuddy(widgets[static_cast<qsizetype>(field)]);
                }
                break;
            }
        }
    }
}

// The left edge of the nearest control to the right of control on its row, or the dialog's
// right edge, in dialog units.
int NextOnTheRow(const DialogTemplate& dialogTemplate, const ControlTemplate& control) {
    int right = dialogTemplate.width;
    for (const ControlTemplate& other : dialogTemplate.controls) {
        if (other.kind != ControlKind::GroupBox && other.x > control.x &&
            other.y < control.y + control.height && control.y < other.y + other.height) {
            right = std::min(right, other.x);
        }
    }
    return right;
}

// What a label's text may take, in pixels: the room up to the next control on its row, less
// a character's width (4 dialog units) that keeps the text clear of that control.
int LabelRoom(const DialogBaseUnits& units, const DialogTemplate& dialogTemplate,
              const ControlTemplate& control) {
    const int next = NextOnTheRow(dialogTemplate, control);
    return MapDialogRect(units, next, 0, 0, 0).x() - MapDialogRect(units, control.x, 0, 0, 0).x() -
           MapDialogRect(units, 0, 0, 4, 0).width();
}

// The font's units, made wider across where a label's text (a translation's, longer than the
// English) would not end clear of the next control on its row: the whole dialog then grows in
// proportion, keeping the template's layout, instead of the label running into its box.
DialogBaseUnits UnitsForTheTexts(const QFont& font, const DialogTemplate& dialogTemplate,
                                 const QList<QWidget*>& widgets) {
    DialogBaseUnits units = GetDialogBaseUnits(font);
    for (size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        // A label with no more than the gap to its right never gets room, whatever the unit.
        if (control.kind != ControlKind::Label ||
            NextOnTheRow(dialogTemplate, control) - control.x <= 4) {
            continue;
        }
        const int text = widgets[static_cast<qsizetype>(i)]->sizeHint().width();
        while (LabelRoom(units, dialogTemplate, control) < text) {
            ++units.x;
        }
    }
    return units;
}

}  // namespace

DialogBaseUnits GetDialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet + 26) / 52, metrics.height()};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return {MulDivRounded(x, units.x, 4), MulDivRounded(y, units.y, 8),
            MulDivRounded(width, units.x, 4), MulDivRounded(height, units.y, 8)};
}

QFont GetTemplateFont(const DialogTemplate& dialogTemplate) {
    const QString face = QString::fromUtf8(dialogTemplate.fontFace);
    QFont font(QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(kStandInFace));
    font.setPointSize(dialogTemplate.fontPointSize);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon) {
    const QFont font = GetTemplateFont(dialogTemplate);
    dialog.setFont(font);
    dialog.setWindowTitle(UiText(dialogTemplate.caption));

    QList<QWidget*> groupBoxes;
    QList<QWidget*> widgets;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(dialog, control, icon);
        widget->setFont(font);
        if ((control.styles & kTabStop) != 0) {
            widget->setFocusPolicy(Qt::StrongFocus);
        } else {
            // A result field takes the focus from a click, for selecting with the keyboard,
            // but stays out of the tab order.
            widget->setFocusPolicy(control.kind == ControlKind::ResultField ? Qt::ClickFocus
                                                                            : Qt::NoFocus);
        }
        widget->setProperty(kControlIdProperty, control.id);
        if (control.kind == ControlKind::GroupBox) {
            groupBoxes.append(widget);
        }
        widgets.append(widget);
    }
    const DialogBaseUnits units = UnitsForTheTexts(font, dialogTemplate, widgets);
    for (size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        QWidget* widget = widgets[static_cast<qsizetype>(i)];
        QRect geometry = MapDialogRect(units, control.x, control.y, control.width, control.height);
        // A translated label longer than its English text's room grows to the right, as far as
        // its text needs, rather than being cut; the units leave it that room. The English texts
        // keep their templates' sizes.
        if (control.kind == ControlKind::Label &&
            UiText(control.text) != QString::fromUtf8(control.text)) {
            geometry.setWidth(std::max(
                geometry.width(),
                std::min(widget->sizeHint().width(), LabelRoom(units, dialogTemplate, control))));
        }
        widget->setGeometry(geometry);
    }
    for (QWidget* group : groupBoxes) {
        group->lower();
    }
    NameFieldsAfterTheirLabels(dialogTemplate, widgets);
    dialog.setFixedSize(
        MapDialogRect(units, 0, 0, dialogTemplate.width, dialogTemplate.height).size());
}

QWidget* GetDlgItem(const QWidget& dialog, int id) {
    if (id == -1) {
        return nullptr;  // controls without an id cannot be found
    }
    const auto children = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QVariant childId = child->property(kControlIdProperty);
        if (childId.isValid() && childId.toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

QString GetDlgItemText(const QWidget& dialog, int id) {
    QWidget* item = GetDlgItem(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        return edit->text();
    }
    if (auto* label = qobject_cast<QLabel*>(item)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        return button->text();
    }
    return {};
}

void SetDlgItemText(const QWidget& dialog, int id, const QString& text) {
    QWidget* item = GetDlgItem(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(item)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        button->setText(text);
    }
}

namespace {

// A message box over a window that is not shown yet (the start-up report) is centred on that
// window's screen, where the window will appear, instead of over its unmapped position. The
// box has its final size only once its own show event has run, so it moves itself then, before
// it is mapped.
class CMessageBox final : public QMessageBox {
public:
    CMessageBox(const QString& text, QWidget* parent, std::function<void()> whileShown)
        : QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                      parent),
          m_whileShown(std::move(whileShown)) {
        setTextFormat(Qt::PlainText);
    }

    // Runs the work given for the time the box is shown, unless it has run.
    void RunWhileShown() {
        if (m_whileShown) {
            const std::function<void()> work = std::move(m_whileShown);
            m_whileShown = nullptr;
            work();
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QMessageBox::paintEvent(event);
        if (m_whileShown) {
            // Once the paint under way has been flushed to the screen.
            QTimer::singleShot(0, this, [this] { RunWhileShown(); });
        }
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QWidget* owner = parentWidget();
        if (const QScreen* screen = owner != nullptr ? owner->screen() : this->screen()) {
            KeepOnScreen(screen->availableGeometry());
        }
        if (owner != nullptr && owner->isVisible()) {
            return;  // centred over its owner, as usual
        }
        if (const QScreen* screen = owner != nullptr ? owner->screen() : this->screen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

private:
    std::function<void()> m_whileShown;

    // A text taller than the area scrolls inside the box, so that the box and its button stay
    // on the screen; the text, the icon, the button and the caption stay as they are.
    void KeepOnScreen(const QRect& area) {
        // Room for the window manager's title bar and frame, not known before the box is shown.
        const int frame = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (height() + frame <= area.height() || label == nullptr || grid == nullptr ||
            findChild<QScrollArea*>() != nullptr) {
            return;
        }
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        const QSize text = label->sizeHint();
        grid->removeWidget(label);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setWidget(label);
        scroll->setMinimumWidth(text.width() + label->fontMetrics().averageCharWidth() +
                                scroll->verticalScrollBar()->sizeHint().width());
        scroll->setFixedHeight(std::max(label->fontMetrics().height() * 3,
                                        text.height() - (height() + frame - area.height())));
        grid->addWidget(scroll, row, column, rowSpan, columnSpan);
        label->setFocusPolicy(Qt::NoFocus);
        // The box sizes itself again from its layout (QMessageBox does on a layout request).
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
};

}  // namespace

void AfxMessageBox(QWidget* parent, const QString& text, const std::function<void()>& whileShown,
                   const QIcon& windowIcon) {
    CMessageBox box(text, parent, whileShown);
    if (!windowIcon.isNull()) {
        box.setWindowIcon(windowIcon);
    }
    box.exec();
    box.RunWhileShown();
}
