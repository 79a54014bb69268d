// SPDX-License-Identifier: GPL-3.0-or-later
// The far end by its rate generator as every page that takes one shows it: the generator's
// kind and its clock, each a row of the page's form. Where a page answers without one too, the
// first kind is none, and the window's own far end applies.
#pragma once

#include <QObject>
#include <optional>

#include "service/far_end.h"

class CValueEdit;
class QComboBox;
class QFormLayout;
class QString;

class CFarEndChoice final : public QObject {
    Q_OBJECT

public:
    // Adds its rows to form; withNone: none comes first and is chosen.
    CFarEndChoice(QFormLayout& form, QObject* parent, bool withNone = false);

    QComboBox* KindBox() const { return m_kind; }
    CValueEdit* ClockBox() const { return m_clock; }
    // Whether a kind is chosen, not none.
    bool IsChosen() const;
    // The far end of the kind chosen, or nothing with the reason in why.
    std::optional<FarEndUart> Read(QString& why) const;

signals:
    void changed();

private:
    QComboBox* m_kind = nullptr;
    CValueEdit* m_clock = nullptr;
};
