// The Wayland side of the activation token: built into a module of its own, which a --show start
// loads, so that a plain start does not load the Wayland client library.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace trevalo::platform {

// As RequestActivationToken, by a connection of its own to the compositor of WAYLAND_DISPLAY.
std::string RequestWaylandActivationToken(std::chrono::milliseconds timeout);

// The module's entry, looked up by name: the token into `token` (its size, including the
// terminating zero, `size`); its length, or 0 for none.
using ActivationTokenEntry = std::size_t(int timeoutMs, char* token, std::size_t size);
inline constexpr const char* kActivationTokenEntry = "trevalo_wayland_activation_token";
inline constexpr const char* kWaylandModule = "trevalo-wayland.so";

}  // namespace trevalo::platform
