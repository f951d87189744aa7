// Font choice with fallbacks for faces that ship only with other systems.
#include "Fonts.h"

#include <QFontDatabase>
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

}  // namespace

QFont UiFont(const QString& family, int pixelSize) {
    QString chosen = family;
    if (!QFontDatabase::hasFamily(family)) {
        for (const QString& standIn : StandInsFor(family)) {
            if (QFontDatabase::hasFamily(standIn)) {
                chosen = standIn;
                break;
            }
        }
    }
    QFont font(chosen);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont BaseFont() {
    return UiFont(QStringLiteral("MS Sans Serif"), 11);
}

}  // namespace trevalo::ui
