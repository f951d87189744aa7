// Waiting in tests for what a started program or a queued signal does later, with the Qt event
// loop running meanwhile so that process and timer events are delivered.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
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

}  // namespace trevalo::platform::test
