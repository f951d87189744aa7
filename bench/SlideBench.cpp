// The link list's slide with a generated list: wall and CPU time of each slide open and closed,
// and how often the list was painted meanwhile, in the real windows on whatever platform Qt runs
// on (an X server of its own under slide.sh). Usage: slide_bench COUNT [SLIDES]
#include <time.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "app/Application.h"
#include "store/LinkFile.h"
#include "test_support/RecordingShell.h"
#include "ui/WindowSet.h"
#include "ui/main/MainWindow.h"

namespace {

// Adds up the CPU time of the whole process, all its threads included, so only the difference of
// two readings means anything, and it can exceed the wall time when threads overlap.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Takes its argument by value so that sorting leaves the caller's order alone. It needs at least
// one value; an even count averages the middle two, so 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Counts the paints of the list's viewport.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on to the widget, so counting does not change what is
    // drawn.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Filled by position in main, so the order of the fields matters.
struct Slide {
    double wallMs, cpuMs;
    int paints, windowPaints, ticks;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COUNT [SLIDES]\n", argv[0]);
        return 2;
    }
    const auto count = static_cast<std::size_t>(std::stoul(argv[1]));
    // The default is odd, so each median is a figure that was really measured, not an average of
    // two.
    const int slides = argc > 2 ? std::stoi(argv[2]) : 11;
    // The process id keeps runs at the same time in separate directories.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("trevalo-slide-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    trevalo::store::LinkFile("list.link").Save(trevalo::bench::MakeEntries(count));

    // Hides COUNT and SLIDES from the application, which sees only the program name.
    int qtArgc = 1;
    trevalo::app::Application app(qtArgc, argv);
    trevalo::platform::RecordingShell shell;
    // Held by pointer so that it can be destroyed by hand at the end, before the directory goes.
    auto windows = std::make_unique<trevalo::ui::WindowSet>(shell);
    QWidget& main = windows->Main();
    auto* list = main.findChild<QAbstractItemView*>(QStringLiteral("menu"));
    auto* timer = main.findChild<QTimer*>(QStringLiteral("Timer1"));
    QWidget* openPicture = main.findChild<QWidget*>(QStringLiteral("Rbutton"));
    QWidget* closePicture = main.findChild<QWidget*>(QStringLiteral("LButton"));
    if (!list || !timer || !openPicture || !closePicture) {
        std::fprintf(stderr, "the main window's controls were not found\n");
        return 1;
    }
    bool read = false;
    // Connected before the window is shown, so the reset that marks the list as read cannot be
    // missed.
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, &app,
                     [&read] { read = true; });
    windows->ShowMainWindow();
    if (!QTest::qWaitFor([&read] { return read; }, 60000) || !QTest::qWaitForWindowExposed(&main)) {
        std::fprintf(stderr, "the list was not read\n");
        return 1;
    }
    QTest::qWait(200);

    PaintCounter counter, windowCounter;
    // An item view draws its items on its viewport, so a filter on the view itself would miss
    // those paints.
    list->viewport()->installEventFilter(&counter);
    main.installEventFilter(&windowCounter);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, &app, [&ticks] { ++ticks; });

    std::vector<Slide> opened, closed;
    for (int i = 0; i < slides; ++i) {
        // Each pass opens and then closes, so the next one starts from the closed state again.
        for (const bool opening : {true, false}) {
            QWidget* picture = opening ? openPicture : closePicture;
            // Runs the event loop so that leftovers of the previous slide are handled before the
            // counters are zeroed.
            QTest::qWait(50);
            counter.paints = windowCounter.paints = ticks = 0;
            QElapsedTimer wall;
            const double cpu = CpuMs();
            wall.start();
            QTest::mouseClick(picture, Qt::LeftButton);
            // The click is delivered synchronously and has to start the timer before it returns,
            // or the loop ends at once. Waiting for events sleeps between ticks, so the loop adds
            // little CPU time of its own.
            while (timer->isActive())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The last tick's paint.
            QCoreApplication::processEvents();
            // Braced values are evaluated left to right, so the clocks are read before the
            // counters.
            const Slide slide{wall.nsecsElapsed() / 1e6, CpuMs() - cpu, counter.paints,
                              windowCounter.paints, ticks};
            (opening ? opened : closed).push_back(slide);
        }
    }
    auto report = [](const char* what, const std::vector<Slide>& runs) {
        std::vector<double> wall, cpu, paints, windowPaints, ticks;
        for (const Slide& s : runs) {
            wall.push_back(s.wallMs);
            cpu.push_back(s.cpuMs);
            paints.push_back(s.paints);
            windowPaints.push_back(s.windowPaints);
            ticks.push_back(s.ticks);
        }
        const double medianWall = Median(wall);
        // The rate divides one median by another: 50 paints in 250 ms print as 200/s.
        std::printf(
            "%-7s wall %7.1f ms  cpu %7.1f ms  ticks %4.0f  list paints %5.0f (%.0f/s), window "
            "%.0f\n",
            what, medianWall, Median(cpu), Median(ticks), Median(paints),
            Median(paints) / medianWall * 1e3, Median(windowPaints));
    };
    std::printf("%zu links, medians of %d slides each way\n", count, slides);
    report("open", opened);
    report("close", closed);

    // Floors: 100 ticks of an idle 1 ms timer, and one drawing of the whole window.
    std::vector<double> idle, drawing;
    for (int i = 0; i < slides; ++i) {
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        int left = 100;
        // Counts down from 100 and stops the timer in the hundredth tick, which ends the loop
        // below.
        QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
            if (--left == 0) ticker.stop();
        });
        double cpu = CpuMs();
        ticker.start();
        while (ticker.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        idle.push_back(CpuMs() - cpu);
        cpu = CpuMs();
        // Unlike update(), repaint() draws before it returns, so the whole cost falls between the
        // two readings.
        main.repaint();
        drawing.push_back(CpuMs() - cpu);
    }
    std::printf("floors  cpu %.1f ms for 100 idle ticks; %.2f ms to draw the window once\n",
                Median(idle), Median(drawing));
    windows.reset();
    // Steps out of the directory first, since some platforms refuse to delete a process's current
    // one.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
