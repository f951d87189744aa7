// Waiting in tests for what a started program or a queued signal does later, with the Qt event
// loop running meanwhile so that process and timer events are delivered.
#pragma once

#include <sys/wait.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <functional>

namespace trevalo::platform::test {

// Runs the event loop until `done` holds or `ms` have passed; false when the time ran out.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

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
    const bool ended = WaitUntil([&] { return NoChildProcesses() && done(); }, ms);
    QCoreApplication::processEvents();
    return ended;
}

}  // namespace trevalo::platform::test
