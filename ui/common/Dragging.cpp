// The skin's press and release start and stop the drag; the timer keeps the window under the
// cursor.
#include "Dragging.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "Handlers.h"
#include "Picture.h"
#include "Placement.h"

namespace trevalo::ui {
namespace {

// The prefix match also takes in platform names such as wayland-egl.
bool CompositorMovesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

WindowDrag::WindowDrag(QWidget& window, Picture& skin, const char* timerName)
    : QObject(&window), window_(window), timer_(MakeFastTimer(&window, timerName)) {
    ConnectHandler(&skin, &Picture::MouseDown, this, &WindowDrag::Begin);
    ConnectHandler(&skin, &Picture::MouseUp, this, &WindowDrag::End);
    ConnectHandler(timer_, &QTimer::timeout, this, &WindowDrag::FollowCursor);
}

bool WindowDrag::IsActive() const {
    return timer_->isActive();
}

void WindowDrag::FollowCursor() {
    window_.move(QCursor::pos() - offset_);
}

void WindowDrag::Begin() {
    // On this path the timer never starts, so IsActive() stays false and the offset keeps its old
    // value.
    if (CompositorMovesWindows()) {
        if (QWindow* handle = window_.windowHandle()) handle->startSystemMove();
        return;
    }
    // With the cursor at (500, 300) and the window at (420, 280) the offset is (80, 20); a cursor
    // at (510, 310) then puts the window at (430, 290).
    offset_ = QCursor::pos() - window_.pos();
    timer_->start();
}

void WindowDrag::End() {
    // Stopping an idle timer does nothing, which covers a release after a compositor move.
    timer_->stop();
}

}  // namespace trevalo::ui
