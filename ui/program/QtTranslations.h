// Qt's own texts in the user's language: the buttons of the boxes, the save and print
// dialogs. The program's own texts are not Qt's and stay exactly as they are.
#pragma once

class QCoreApplication;
class QLocale;

namespace korvalen::ui {

// Installs Qt's translation for the locale from Qt's translations folder (Debian:
// qt6-translations-l10n). False, with nothing installed, when there is none for it
// (an English locale, or the package missing).
bool installQtTranslations(QCoreApplication& app, const QLocale& locale);

} // namespace korvalen::ui
