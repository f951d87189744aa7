// Waiting in tests for what the event loop delivers later (a timer's timeout, a queued signal, a
// window's activation, a started program's end) without sleeping between checks.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace trevalo::test {

// Runs the event loop until `done` holds or `ms` have passed; false when the time ran out.
// `done` is checked after each batch of events, so it is seen as soon as the event that makes
// it true is handled; QTest::qWaitFor instead sleeps 10 ms between passes. A short repeating
// timer wakes the loop for conditions no event of this process announces (a file another
// program writes).
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace trevalo::test
