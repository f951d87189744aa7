// Choosing and installing the interface's translation.
#include "Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace trevalo::app {

QString InterfaceLanguage(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        switch (QLocale(name).language()) {
            case QLocale::Russian:
                return QStringLiteral("ru");
            case QLocale::English:
                // QLocale takes a name it cannot read for the "C" locale, which is English too;
                // only a name that says English counts.
                if (name.startsWith(QLatin1String("en"), Qt::CaseInsensitive))
                    return QStringLiteral("en");
                break;
            default:
                break;
        }
    }
    return QStringLiteral("ru");
}

bool InstallTranslation(QCoreApplication& app, const QStringList& uiLanguages) {
    const QString language = InterfaceLanguage(uiLanguages);
    if (language == u"ru") return false;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/trevalo_%1.qm").arg(language))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace trevalo::app
