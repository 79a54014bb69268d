// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallTranslations(QCoreApplication& app, const QLocale& locale) {
    // English is the source language: only the plural forms of the texts that count are
    // loaded for it, from their own file (and no other must be picked up by QTranslator's
    // fall-back to the bare file name).
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
        auto* plurals = new QTranslator(&app);
        if (plurals->load(QStringLiteral(":/i18n/veltrane_en.qm"))) {
            QCoreApplication::installTranslator(plurals);
        } else {
            delete plurals;
        }
        return false;
    }
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    auto* own = new QTranslator(&app);
    if (!own->load(locale, QStringLiteral("veltrane"), QStringLiteral("_"),
                   QStringLiteral(":/i18n"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}
