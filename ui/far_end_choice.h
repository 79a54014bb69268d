// SPDX-License-Identifier: GPL-3.0-or-later
// The far end by its rate generator as every page that takes one shows it: the generator's
// kind and its clock, each a row of the page's form.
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
    // Adds its rows to form.
    CFarEndChoice(QFormLayout& form, QObject* parent);

    QComboBox* KindBox() const { return m_kind; }
    CValueEdit* ClockBox() const { return m_clock; }
    // The far end chosen, or nothing with the reason in why.
    std::optional<FarEndUart> Read(QString& why) const;

signals:
    void changed();

private:
    QComboBox* m_kind = nullptr;
    CValueEdit* m_clock = nullptr;
};
