// Windows has one window system.
#include "WindowSystem.h"

namespace trevalo::platform {

WindowSystemChoice ChooseWindowSystem() {
    return WindowSystemChoice::Ready;
}

}  // namespace trevalo::platform
