// How the application's error handler words and builds its message box.
#pragma once

#include <QString>
#include <memory>

class QMessageBox;

namespace trevalo::app {

// The message, with a full stop appended when its last character sorts after ".".
QString ErrorText(const QString& message);

// The message as the box shows it: a run of more than LongestUnbroken characters without a place
// where a line may break (a long file name or address, the shortened form of a target) gets
// invisible break opportunities, so the box wraps it instead of cutting it off at its edge.
QString Breakable(const QString& text);
inline constexpr qsizetype LongestUnbroken = 40;

// The box itself, not yet shown: a stop icon, one OK button, the text shown as plain text and
// Breakable (a target may hold anything, markup included).
std::unique_ptr<QMessageBox> StopBox(const QString& text, const QString& caption);

// The program's file name without folder and extension, every character after the first in
// lower case.
QString ErrorCaption(const QString& programPath);

}  // namespace trevalo::app
