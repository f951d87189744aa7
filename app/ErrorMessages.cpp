// Wording of the error box.
#include "ErrorMessages.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace trevalo::app {

// The comparison is by character code: "disk full" gets a stop, while a message ending in ".", ")"
// or a quotation mark stays as it is. The empty check must come first, since back() needs a
// character.
QString ErrorText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

QString Breakable(const QString& text) {
    constexpr QChar ZeroWidthSpace(0x200B);
    QString shown;
    shown.reserve(text.size() + text.size() / LongestUnbroken);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A permitted line break restarts the count, so ordinary text with spaces passes
        // unchanged.
        breaks.setPosition(i);
        if (i > 0 && breaks.isAtBoundary()) runStart = i;
        // Never between the two halves of a surrogate pair.
        if (i - runStart >= LongestUnbroken && !text[i].isLowSurrogate()) {
            // Of 41 unbroken letters the 41st gets the break before it (i = 40, runStart = 0); 40
            // letters get none.
            shown.append(ZeroWidthSpace);
            runStart = i;
        }
        shown.append(text[i]);
    }
    return shown;
}

std::unique_ptr<QMessageBox> StopBox(const QString& text, const QString& caption) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Critical, caption, QString(), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setText(Breakable(text));
    return box;
}

// Without a separator lastIndexOf gives -1, and mid(0) keeps the whole name. "/opt/TREVALO.bin"
// becomes "Trevalo".
QString ErrorCaption(const QString& programPath) {
    // Both separators: the path may come from either kind of system.
    QString name =
        programPath.mid(programPath.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
    // A dot in first place belongs to the name, so ".tool" stays whole.
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0) name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

}  // namespace trevalo::app
