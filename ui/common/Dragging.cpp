// Dragging windows by their skin.
#include "Dragging.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace trevalo::ui {
namespace {

bool CompositorMovesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void BeginDrag(QWidget& window, int& offsetX, int& offsetY, QTimer& timer) {
    if (CompositorMovesWindows()) {
        if (QWindow* handle = window.windowHandle()) handle->startSystemMove();
        return;
    }
    offsetX = QCursor::pos().x() - window.x();
    offsetY = QCursor::pos().y() - window.y();
    timer.start();
}

// The window may go partly or wholly off the screen.
void FollowCursor(QWidget& window, int offsetX, int offsetY) {
    window.move(QCursor::pos().x() - offsetX, QCursor::pos().y() - offsetY);
}

void EndDrag(QTimer& timer) {
    timer.stop();
}

}  // namespace trevalo::ui
