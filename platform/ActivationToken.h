// A token by which the window system lets the window of a program already running take the focus,
// at the request the user made by starting this one (Wayland's xdg-activation).
#pragma once

#include <chrono>
#include <string>

namespace trevalo::platform {

// A new token from the Wayland compositor of WAYLAND_DISPLAY, for a command that was started
// without one (a compositor's key binding may give none). Empty without a Wayland display, where
// the compositor has no xdg_activation_v1, or when it gives none within `timeout`. On Windows
// always empty: there AskToShow hands over the right to the foreground itself.
std::string RequestActivationToken(std::chrono::milliseconds timeout);

}  // namespace trevalo::platform
