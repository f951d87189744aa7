// Which window system the program's windows go to, chosen before the application object exists.
#pragma once

namespace trevalo::platform {

enum class WindowSystemChoice {
    Ready,          // Qt will find a window system
    NoWindowSystem  // neither an X server nor a usable Wayland session: no window can be shown
};

// The windows place and move themselves, which a Wayland compositor does not allow: with both a
// Wayland session and an X11 server (Xwayland), X11 is chosen, unless the user chose with
// QT_QPA_PLATFORM. Says when no window system can be had, where Qt would abort.
WindowSystemChoice ChooseWindowSystem();

}  // namespace trevalo::platform
