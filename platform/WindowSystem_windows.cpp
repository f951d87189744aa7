// Windows has one window system, and a window's region shapes what it shows there.
#include "WindowSystem.h"

namespace trevalo::platform {

WindowSystemChoice ChooseWindowSystem() {
    return WindowSystemChoice::Ready;
}

bool ChoseWindowSystemForItself() {
    return false;
}

bool DesktopComposites() {
    return false;
}

void ActivateForUser(std::uintptr_t) {}

}  // namespace trevalo::platform
