// The program's own account of which of its windows is on top and which is active. Qt leaves the
// order of activation to the window manager; the windows here rely on it being immediate:
// showing a window activates it, hiding the active window activates the topmost remaining one
// before hide() returns, and a window learns when activation came to it from another window of
// the program (not from another application).
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

class QWindow;

namespace trevalo::ui {

class SkinnedWindow;

class WindowStack final {
public:
    static WindowStack& Instance();

    void Register(SkinnedWindow* window);
    void Unregister(SkinnedWindow* window);

    // Shows `window` above the program's other windows and activates it.
    void Show(SkinnedWindow* window);

    // Hides `window`. When it was the active window, the topmost remaining visible, enabled window
    // is activated before this returns.
    void Hide(SkinnedWindow* window);
    // Hides `window` as Hide does, but the window activated in its place is not told (its
    // OnActivatedFromOwnWindow does not run): the caller, which knows why `window` went, acts for
    // it. Returns that window, or null when hide() activated none.
    SkinnedWindow* HideWithoutNotice(SkinnedWindow* window);

    // Activation has come to `window`: by Show or Hide, by a click into it, or by the window
    // system. Repeats are ignored. When the previously active window of the program was another
    // one (or none yet), the window's OnActivatedFromOwnWindow runs before this returns.
    void Activated(SkinnedWindow* window);

    // What the stack's watcher of the whole application reports: a mouse press into `window`,
    // which activates an inactive visible window before the press is handled; and the window
    // system moving the focus to `focus`, which counts unless it is the report of an activation
    // the program asked for itself.
    void PressedInto(SkinnedWindow* window);
    void FocusMovedTo(const QWindow* focus);

    SkinnedWindow* Active() const { return active_; }

    // Milliseconds on a steady clock, which tells how old a requested activation is; a null
    // clock sets the steady clock back.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock);
    SkinnedWindow* Topmost() const;

private:
    WindowStack() = default;

    void Watch();
    void RaiseInOrder(SkinnedWindow* window);
    void RequestActivation(SkinnedWindow* window);
    qint64 Now() const;
    // False when `window` was already the active one.
    bool MakeActive(SkinnedWindow* window);
    void WindowSystemActivated(SkinnedWindow* window);

    std::vector<QPointer<SkinnedWindow>> order_;  // bottom first
    QPointer<SkinnedWindow> active_;
    // An activation this program asked the window system for and already accounted for; the
    // window system's own reports before it arrives are stale.
    QPointer<SkinnedWindow> pending_;
    qint64 pendingSince_ = 0;
    Clock clock_;
    QPointer<QObject> watcher_;
};

}  // namespace trevalo::ui
