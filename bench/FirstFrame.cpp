// Preloaded into a Qt program (LD_PRELOAD), ends it right after the first frame of its first
// window and prints the CPU time the process had used by then, and the wall time since
// TREVALO_START_NS (CLOCK_REALTIME nanoseconds, taken by the caller just before the start).
// One line on standard error: "first-frame cpu_ms=… wall_ms=…". Used by first-frame.sh.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Ms(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void Report() {
    const double cpu = Ms(CLOCK_PROCESS_CPUTIME_ID);
    double wall = -1;
    if (const char* start = std::getenv("TREVALO_START_NS"))
        wall = Ms(CLOCK_REALTIME) - std::strtod(start, nullptr) / 1e6;
    std::fprintf(stderr, "first-frame cpu_ms=%.2f wall_ms=%.2f\n", cpu, wall);
    std::fflush(stderr);
    _exit(0);
}

// A window's first expose paints and flushes it before the event returns. This filter is the
// first one installed, so the program's own filters have seen the event (and may have queued
// work for after the frame, which is not counted) when it delivers it here and reports.
class FirstExpose final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            watched->event(event);
            Report();
        }
        return false;
    }
};

void Install() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstExpose(app));
}

__attribute__((constructor)) void Register() {
    qAddPreRoutine(&Install);
}

}  // namespace
