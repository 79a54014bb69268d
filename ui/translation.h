// SPDX-License-Identifier: GPL-3.0-or-later
// The program's translation for a language, built in, and Qt's own where it is installed.
#pragma once

#include <QLocale>

class QCoreApplication;

// Installs on app the translations for locale's languages, in their order of preference:
// the program's own (built in) and Qt's own (its buttons' and dialogs' texts). Returns whether
// the program's own was found; the English texts stay where none is. For English, the source
// language, only the plural forms ("1 rate", "2 rates") are installed, and it returns false.
bool InstallTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());
