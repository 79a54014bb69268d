#include "ui/dialog_builder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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

QWidget* CreateControl(QDialog& dialog, const ControlTemplate& control, const QIcon& icon) {
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, &dialog);
            // A push button with the focus takes Enter itself; otherwise the default one does.
            button->setAutoDefault(true);
            button->setDefault((control.styles & kDefaultButton) != 0);
            return button;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, &dialog);
            edit->setAlignment(TextAlignment(control.styles));
            edit->setFrame((control.styles & kBorder) != 0);
            edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            return edit;
        }
        case ControlKind::Label:
        case ControlKind::ResultField: {
            auto* label = new QLabel(text, &dialog);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(TextAlignment(control.styles));
            if ((control.styles & kSunken) != 0) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            return label;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, &dialog);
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
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    const DialogBaseUnits units = GetDialogBaseUnits(font);

    QList<QWidget*> groupBoxes;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(dialog, control, icon);
        widget->setFont(font);
        widget->setGeometry(
            MapDialogRect(units, control.x, control.y, control.width, control.height));
        widget->setFocusPolicy((control.styles & kTabStop) != 0 ? Qt::StrongFocus : Qt::NoFocus);
        widget->setProperty(kControlIdProperty, control.id);
        if (control.kind == ControlKind::GroupBox) {
            groupBoxes.append(widget);
        }
    }
    for (QWidget* group : groupBoxes) {
        group->lower();
    }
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

void AfxMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
