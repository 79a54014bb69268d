// SPDX-License-Identifier: GPL-3.0-or-later
// Whether every mnemonic on the screen opens one thing: the boxes', the tabs' and the current
// page's, on each page of the workbench in turn.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QTabWidget>

#include "ui/workbench_wnd.h"

// The first two texts that share a mnemonic on a page ("&Baudraten: / Quarz ü&bernehmen"), or
// empty when none do.
inline QString SharedMnemonic(CWorkbenchWnd& workbench) {
    for (int tab = 0; tab < workbench.Tabs()->count(); ++tab) {
        workbench.Tabs()->setCurrentIndex(tab);
        QStringList texts;
        for (int i = 0; i < workbench.Tabs()->count(); ++i) {
            texts << workbench.Tabs()->tabText(i);
        }
        for (const QLabel* label : workbench.findChildren<QLabel*>()) {
            texts << (label->isVisible() ? label->text() : QString());
        }
        for (const QAbstractButton* button : workbench.findChildren<QAbstractButton*>()) {
            texts << (button->isVisible() ? button->text() : QString());
        }
        QMap<QChar, QString> seen;
        for (const QString& text : texts) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at >= 0 && at + 1 < text.size()) {
                const QChar key = text[at + 1].toLower();
                if (seen.contains(key)) {
                    return seen.value(key) + QStringLiteral(" / ") + text;
                }
                seen.insert(key, text);
            }
        }
    }
    return {};
}
