// How the application's error handler words its message box.
#pragma once

#include <QString>

namespace trevalo::app {

// The message, with a full stop appended when its last character sorts after ".".
QString ErrorText(const QString& message);

// The program's file name without folder and extension, every character after the first in
// lower case.
QString ErrorCaption(const QString& programPath);

}  // namespace trevalo::app
