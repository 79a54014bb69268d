// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told beyond Qt's own: a read-only value (a result field, a message)
// gives its text as its value and through the text interface, not only its name; the workbench
// window is a window. Install once before the first window is built.
#pragma once

#include <QLabel>

void InstallAccessibleValues();

// A label that shows a value: its accessible name says what the value is, its text is the
// value.
class CValueLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};
