// SPDX-License-Identifier: GPL-3.0-or-later
// The texts shown to the user: marked with QT_TRANSLATE_NOOP("Veltrane", ...) where they are
// kept, translated here for the user's language (the English text when there is no translation).
#pragma once

#include <QCoreApplication>
#include <QString>

inline QString UiText(const char* text) {
    return QCoreApplication::translate("Veltrane", text);
}
