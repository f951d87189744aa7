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

}  // namespace trevalo::platform
