// Moving a borderless window by its skin: the button-down remembers where the cursor holds the
// window, a fast timer moves the window under the cursor, the button-up stops the timer. Where
// the window system does not let a program place its own windows (Wayland), the compositor's own
// move is started instead.
#pragma once

class QTimer;
class QWidget;

namespace trevalo::ui {

void BeginDrag(QWidget& window, int& offsetX, int& offsetY, QTimer& timer);
void FollowCursor(QWidget& window, int offsetX, int offsetY);
void EndDrag(QTimer& timer);

}  // namespace trevalo::ui
