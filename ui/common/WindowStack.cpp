// Window stacking and activation of the program's own windows.
#include "WindowStack.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "Handlers.h"
#include "SkinnedWindow.h"

namespace trevalo::ui {

namespace {
// How long a requested activation may take before the window system's reports count again
// (a window manager may refuse the request).
constexpr qint64 PendingActivationMs = 1000;

// Null for an object that is no widget, such as the QWindow that gets a native press first, and
// for a widget whose top-level window is no SkinnedWindow.
SkinnedWindow* OwnWindowOf(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? qobject_cast<SkinnedWindow*>(widget->window()) : nullptr;
}
}  // namespace

// Watches the whole application for clicks into, and keyboard activation of, the program's
// windows.
class WindowStackWatcher final : public QObject {
public:
    // As a child of the application object the watcher dies with it; `watcher_` then reads null,
    // so a later Watch can make a new one.
    explicit WindowStackWatcher(WindowStack& stack) : QObject(qApp), stack_(stack) {
        qApp->installEventFilter(this);
        ConnectHandler(qApp, &QGuiApplication::focusWindowChanged, this,
                       [this](QWindow* focus) { stack_.FocusMovedTo(focus); });
    }

protected:
    // A press in an inactive window of the program activates it before the press is handled.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (SkinnedWindow* window = OwnWindowOf(watched)) stack_.PressedInto(window);
        }
        // The event is never consumed: the press goes on to the control it was meant for.
        return false;
    }

private:
    WindowStack& stack_;
};

WindowStack& WindowStack::Instance() {
    static WindowStack stack;
    return stack;
}

void WindowStack::Watch() {
    // Without an application object nothing is made; each Register tries again.
    if (!watcher_ && qApp) watcher_ = new WindowStackWatcher(*this);
}

void WindowStack::Register(SkinnedWindow* window) {
    Watch();
    order_.emplace_back(window);
}

void WindowStack::Unregister(SkinnedWindow* window) {
    // Entries whose window is already gone are swept out as well.
    std::erase_if(order_, [window](const auto& entry) { return !entry || entry == window; });
    if (active_ == window) active_ = nullptr;
    if (pending_ == window) pending_ = nullptr;
}

void WindowStack::RaiseInOrder(SkinnedWindow* window) {
    std::erase_if(order_, [window](const auto& entry) { return !entry || entry == window; });
    order_.emplace_back(window);
}

SkinnedWindow* WindowStack::Topmost() const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->isEnabled()) return *it;
    return nullptr;
}

void WindowStack::SetClock(Clock clock) {
    clock_ = std::move(clock);
}

qint64 WindowStack::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WindowStack::RequestActivation(SkinnedWindow* window) {
    window->raise();
    window->activateWindow();
    pending_ = window;
    pendingSince_ = Now();
}

void WindowStack::Show(SkinnedWindow* window) {
    RaiseInOrder(window);
    window->show();
    RequestActivation(window);
    Activated(window);
}

SkinnedWindow* WindowStack::HideWithoutNotice(SkinnedWindow* window) {
    // Read before hide(), during which a focus change may already move `active_`.
    const bool wasActive = active_ == window;
    window->hide();
    if (!wasActive) return nullptr;
    // Cleared so that MakeActive below sees a change; the hidden window keeps its place in
    // `order_`, and Topmost passes over it.
    active_ = nullptr;
    SkinnedWindow* next = Topmost();
    if (next) {
        RequestActivation(next);
        MakeActive(next);
    }
    return next;
}

void WindowStack::Hide(SkinnedWindow* window) {
    if (SkinnedWindow* next = HideWithoutNotice(window))
        RunHandler([next] { next->OnActivatedFromOwnWindow(); });
}

bool WindowStack::MakeActive(SkinnedWindow* window) {
    if (active_ == window) return false;
    active_ = window;
    RaiseInOrder(window);
    return true;
}

void WindowStack::Activated(SkinnedWindow* window) {
    if (!MakeActive(window)) return;
    // The window's activation handler is one of ours: its errors are reported, and whatever
    // showed, hid or clicked the window goes on.
    RunHandler([window] { window->OnActivatedFromOwnWindow(); });
}

// A click outranks an activation still awaited, so `pending_` is dropped and later reports from
// the window system count again.
void WindowStack::PressedInto(SkinnedWindow* window) {
    if (window == active_ || !window->isVisible()) return;
    pending_ = nullptr;
    Activated(window);
}

void WindowStack::FocusMovedTo(const QWindow* focus) {
    for (const auto& window : order_)
        if (window && window->windowHandle() == focus) {
            // Activation may reorder `order_` and so invalidate this loop's iterator; the return
            // right after it is required.
            WindowSystemActivated(window);
            return;
        }
}

// While an activation is pending, its own report only ends the wait, as the window was made active
// when it was requested. A report for another window is dropped until the wait has lasted
// PendingActivationMs. With B requested at 0 ms, a report for A at 300 ms is ignored and B stays
// pending; one at 1200 ms clears `pending_` and makes A active, if it is visible.
void WindowStack::WindowSystemActivated(SkinnedWindow* window) {
    if (pending_) {
        const bool stale = pending_ != window;
        if (!stale || Now() - pendingSince_ >= PendingActivationMs) pending_ = nullptr;
        if (!stale) return;
        if (pending_) return;
    }
    if (!window->isVisible() || window == active_) return;
    Activated(window);
}

}  // namespace trevalo::ui
