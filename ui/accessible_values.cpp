// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible_values.h"

#include <QAccessibleWidget>
#include <QFocusEvent>

namespace {

// A label that shows a value, read-only: static text whose value and text are the label's.
class CAccessibleValue final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CAccessibleValue(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) {
            return Text();
        }
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Text();
        }
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    // The text interface, read-only and without a caret.
    void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int /*start*/, int /*end*/) override {}
    void removeSelection(int /*index*/) override {}
    void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QString text(int start, int end) const override {
        const QString all = Text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int /*offset*/) const override { return rect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*start*/, int /*end*/) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Text() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("CValueLabel")) {
        return new CAccessibleValue(static_cast<QLabel*>(widget));
    }
    // Qt takes a plain top-level widget for a client area ("filler").
    if (className == QLatin1String("CWorkbenchWnd")) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleValues() {
    QAccessible::installFactory(AccessibleFactory);  // once: Qt keeps each factory once
}

void CValueEdit::SetProblem(const QString& why) {
    QPalette tint = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    if (!why.isEmpty()) {
        tint.setColor(QPalette::Base, QColor(0xfd, 0xe7, 0xea));
    }
    setPalette(tint);
    // Qt 6.4's accessibility has no invalid-entry state: the description carries the problem.
    setAccessibleDescription(why);
    m_problem = !why.isEmpty();
}

void CValueEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Not for a menu of the box's own, nor for a switch to another window and back.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        setCursorPosition(0);
    }
}
