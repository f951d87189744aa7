// Font choice with fallbacks for faces that ship only with other systems.
#include "Fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

namespace trevalo::ui {
namespace {

QStringList StandInsFor(const QString& family) {
    // Narrow sans faces first: the layouts were measured with compact fonts.
    if (family.compare(u"Candara", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Carlito"), QStringLiteral("Cantarell"),
                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans")};
}

// Whether `family` is installed, from the font database's list of families, which it builds once
// at its first use anyway. QFontDatabase::hasFamily would run the system's font substitution for
// each family that is not installed, several times over for the few families asked here.
bool Installed(const QString& family) {
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (QString name : QFontDatabase::families()) {
            // "Family [Foundry]" where foundries share a family name.
            if (const qsizetype foundry = name.indexOf(QLatin1String(" ["));
                foundry > 0 && name.endsWith(u']'))
                name.truncate(foundry);
            names.insert(name.toCaseFolded());
        }
        return names;
    }();
    return installed.contains(family.toCaseFolded());
}

QString InstalledFamily(const QString& family) {
    if (Installed(family)) return family;
    for (const QString& standIn : StandInsFor(family))
        if (Installed(standIn)) return standIn;
    return family;
}

}  // namespace

QFont UiFont(const QString& family, int pixelSize) {
    QFont font(InstalledFamily(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont BaseFont() {
    return UiFont(QStringLiteral("MS Sans Serif"), 11);
}

}  // namespace trevalo::ui
