// Moving a borderless window by its skin: a button pressed on the skin remembers where the cursor
// holds the window, a fast timer keeps the window under the cursor, the release stops the timer.
// Where the window system does not let a program place its own windows (Wayland), the
// compositor's own move is started instead.
#pragma once

#include <QObject>
#include <QPoint>

class QTimer;
class QWidget;

namespace trevalo::ui {

class Picture;

class WindowDrag final : public QObject {
    Q_OBJECT
public:
    // Drags `window` by `skin`, a picture on it. The timer is the window's child `timerName`.
    WindowDrag(QWidget& window, Picture& skin, const char* timerName);

    bool IsActive() const;
    // Moves the window so that the held point is under the cursor; the timer calls it while the
    // button is down. The window may go partly or wholly off the screen.
    void FollowCursor();

private:
    void Begin();
    void End();

    QWidget& window_;
    QTimer* timer_;
    QPoint offset_;
};

}  // namespace trevalo::ui
