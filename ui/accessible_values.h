// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told beyond Qt's own: a read-only value (a result field, a message)
// gives its text as its value and through the text interface, not only its name; a box with a
// bad value tells why; the workbench window is a window. Install once before the first window
// is built.
#pragma once

#include <QLabel>
#include <QLineEdit>

void InstallAccessibleValues();

// A label that shows a value: its accessible name says what the value is, its text is the
// value.
class CValueLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// A box for a value. Once the focus leaves it, it shows the value's start where the value is
// wider than the box (a right-aligned "4000000000" would show "000000000"). A box whose value is
// checked as it is typed tints a bad value (a style sheet would change its size) and gives the
// box the problem as its accessible description.
class CValueEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Empty when the value reads.
    void SetProblem(const QString& why);
    bool HasProblem() const { return m_problem; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_problem = false;
};
