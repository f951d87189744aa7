// The command line: --help, --version and the list commands, answered before any window is
// needed.
#pragma once

#include <QStringList>
#include <optional>

namespace trevalo::app {

// Answers `arguments` (the program's name first) on standard output, or standard error for an
// option it does not know, and returns the exit status; nullopt when the program is to start.
// Needs the application object for its name and version and the translation.
std::optional<int> AnswerCommandLine(const QStringList& arguments);

}  // namespace trevalo::app
