// Keys that the windows treat alike.
#pragma once

#include <Qt>

namespace trevalo::ui {

// Return on the main keyboard and Enter on the keypad.
inline bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace trevalo::ui
