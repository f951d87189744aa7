// Which window system the program's windows go to, chosen before the application object exists.
#pragma once

#include <cstdint>

namespace trevalo::platform {

enum class WindowSystemChoice {
    Ready,           // Qt will find a window system
    NoWindowSystem,  // neither an X server nor a usable Wayland session: no window can be shown
    NoXServer,       // DISPLAY names a display where no X server lets the program in
};

// The windows place and move themselves, which a Wayland compositor does not allow: with both a
// Wayland session and an X11 server (Xwayland), X11 is chosen, unless the user chose with
// QT_QPA_PLATFORM; when the X server of DISPLAY does not answer, a usable Wayland session is
// taken instead. Says when no window system can be had, where Qt would abort.
WindowSystemChoice ChooseWindowSystem();

// Whether ChooseWindowSystem set QT_QPA_PLATFORM for this program itself. Programs started for
// the user get the environment as the user gave it, without that choice.
bool ChoseWindowSystemForItself();

// Whether a compositor draws the windows (every Wayland session; on X11, when a compositing
// manager runs): then a window's see-through parts must be painted transparent, as a compositor
// may draw a window whole, ignoring its shape. Asked once the application object exists; a
// compositor started later is not noticed.
bool DesktopComposites();

// Gives the focus to `window` (a native window id) at the user's request made in another program
// (a desktop shortcut ran `trevalo --show`). On X11 a window manager keeps programs in the
// background from taking the focus, so it is asked as a pager asks; without a window manager the
// focus is set at the server's current time, which no earlier focus change outdates. Nothing
// elsewhere: there the toolkit's own activation is what the window system takes.
void ActivateForUser(std::uintptr_t window);

}  // namespace trevalo::platform
