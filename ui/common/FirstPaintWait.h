// Start-up work the first frame does not need: it waits for the window's first paint, and any
// input to the program that comes sooner runs it first, so that the input finds it done, in the
// order the input came.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace trevalo::ui {

class FirstPaintWait final : public QObject {
public:
    // `work` runs, through the error handler, at most once a Start(): right after `window` is
    // first painted or before the program's first input, whichever comes first.
    FirstPaintWait(const QWidget& window, std::function<void()> work);
    ~FirstPaintWait() override;

    void Start();
    // Stops waiting without running the work (it is being done another way).
    void Stop();
    bool Waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    const QWidget& window_;
    std::function<void()> work_;
    bool waiting_ = false;
};

}  // namespace trevalo::ui
