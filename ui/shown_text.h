// SPDX-License-Identifier: GPL-3.0-or-later
// The texts shown to the user: marked with QT_TRANSLATE_NOOP("Veltrane", ...) where they are
// kept, translated here for the user's language (the English text when there is no translation).
#pragma once

#include <QCoreApplication>
#include <QString>

inline QString UiText(const char* text) {
    return QCoreApplication::translate("Veltrane", text);
}

// A text marked with QT_TRANSLATE_N_NOOP that counts something: its %n is count, in the plural
// form the user's language takes for it (English's forms come from the English translation).
inline QString UiText(const char* text, qsizetype count) {
    return QCoreApplication::translate("Veltrane", text, nullptr, static_cast<int>(count));
}
