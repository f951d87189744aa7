// The main window as the shell knows it: the system's handle of the window whose buttons and
// list open targets, so that what the shell shows on their behalf belongs to that window.
#pragma once

#include <QWidget>

#include "platform/Shell.h"

namespace trevalo::ui {

inline platform::NativeWindowId NativeWindowIdOf(const QWidget& window) {
    return static_cast<platform::NativeWindowId>(window.winId());
}

}  // namespace trevalo::ui
