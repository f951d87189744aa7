// The command line: --help, --version and the list commands, answered before any window is
// needed.
#pragma once

#include <QStringList>
#include <optional>

namespace trevalo::app {

// What a start that goes on to the windows was asked for.
struct StartRequest {
    // --show with no instance running on the list: the new one shows as a running one would.
    bool show = false;
};

// Answers `arguments` (the program's name first) on standard output, or standard error for an
// option it does not know, and returns the exit status; nullopt when the program is to start.
// Needs the application object for its name and version and the translation.
std::optional<int> AnswerCommandLine(const QStringList& arguments, StartRequest& start);

}  // namespace trevalo::app
