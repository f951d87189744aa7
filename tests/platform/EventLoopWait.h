// Waiting in tests until the programs a test started have ended and their ends were handled.
#pragma once

#include <sys/wait.h>
#include <QCoreApplication>

#include <cerrno>
#include <functional>

#include "test_support/EventWait.h"

namespace trevalo::platform::test {

using trevalo::test::WaitFor;

// True when this process has no child left, running or ended and not yet collected.
inline bool NoChildProcesses() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// Runs the event loop until every program this process started has ended and its end has been
// handled, and `done` holds; false when `ms` passed first. Qt collects an ended program in the
// same step as it reports the end; should it have been collected earlier (a SIGCHLD handler),
// the report is pending and the last pass of the event loop delivers it.
inline bool WaitForStartedPrograms(
    const std::function<bool()>& done = [] { return true; }, int ms = 5000) {
    const bool ended = WaitFor([&] { return NoChildProcesses() && done(); }, ms);
    QCoreApplication::processEvents();
    return ended;
}

}  // namespace trevalo::platform::test
