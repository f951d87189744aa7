// Wording of the error box.
#include "ErrorMessages.h"

#include <QRegularExpression>

namespace trevalo::app {

QString ErrorText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

QString ErrorCaption(const QString& programPath) {
    // Both separators: the path may come from either kind of system.
    QString name =
        programPath.mid(programPath.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0) name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

}  // namespace trevalo::app
