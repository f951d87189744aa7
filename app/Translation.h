// The interface's language: Russian, the language the program is written in, or English for a
// user whose desktop asks for it.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace trevalo::app {

// The first of `uiLanguages` (as QLocale::uiLanguages gives them, most wanted first) that the
// interface speaks: "en" or "ru"; "ru" when it speaks none of them.
QString InterfaceLanguage(const QStringList& uiLanguages);

// Installs on `app` the translation into InterfaceLanguage(uiLanguages), when that is not Russian.
// Returns whether one was installed; without the translation built in, the interface stays
// Russian.
bool InstallTranslation(QCoreApplication& app, const QStringList& uiLanguages);

}  // namespace trevalo::app
