/*
 * Loads Qt's qtbase catalogue for a locale and installs it in the application.
 */
#include "ui/program/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korvalen::ui {

bool installQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // The application is the parent, so the translator outlives this call; one that fails to load
    // is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace korvalen::ui
