// A connection of its own to the Wayland compositor, just long enough to be given one
// xdg_activation_v1 token: the registry is read, the token asked for and committed, and its `done`
// awaited, each wait bounded by the deadline.
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "WaylandActivation.h"
#include "xdg-activation-v1-client-protocol.h"

namespace trevalo::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct DisplayClose {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroy {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
struct CallbackDestroy {
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
};
struct ActivationDestroy {
    void operator()(xdg_activation_v1* activation) const { xdg_activation_v1_destroy(activation); }
};
struct TokenDestroy {
    void operator()(xdg_activation_token_v1* token) const {
        xdg_activation_token_v1_destroy(token);
    }
};

// What the compositor's events tell, filled in by the listeners below.
struct Answers {
    wl_registry* registry = nullptr;
    std::unique_ptr<xdg_activation_v1, ActivationDestroy> activation;
    bool registryRead = false;
    std::optional<std::string> token;
};

const wl_registry_listener kRegistryListener{
    .global =
        [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
            auto* answers = static_cast<Answers*>(data);
            if (answers->activation ||
                std::strcmp(interface, xdg_activation_v1_interface.name) != 0)
                return;
            answers->activation.reset(static_cast<xdg_activation_v1*>(
                wl_registry_bind(answers->registry, name, &xdg_activation_v1_interface, 1)));
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

// The compositor answers requests in order: once this sync is done, every global was announced.
const wl_callback_listener kSyncListener{
    .done = [](void* data, wl_callback*,
               std::uint32_t) { static_cast<Answers*>(data)->registryRead = true; },
};

const xdg_activation_token_v1_listener kTokenListener{
    .done = [](void* data, xdg_activation_token_v1*,
               const char* token) { static_cast<Answers*>(data)->token = token; },
};

// Sends what is queued and handles the compositor's events until `reached` holds; false on a
// broken connection or once `deadline` has passed.
template <typename Reached>
bool DispatchUntil(wl_display* display, Reached reached, Clock::time_point deadline) {
    const int fd = wl_display_get_fd(display);
    while (!reached()) {
        if (wl_display_prepare_read(display) != 0) {
            // Events already read wait in the queue: handle them first.
            if (wl_display_dispatch_pending(display) < 0) return false;
            continue;
        }
        const bool unsent = wl_display_flush(display) < 0;
        if (unsent && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd watched{fd, static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready <= 0 || !(watched.revents & POLLIN)) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR) return false;
            if (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
            continue;
        }
        if (wl_display_read_events(display) < 0) return false;
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    return true;
}

}  // namespace

std::string RequestWaylandActivationToken(std::chrono::milliseconds timeout) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // A socket handed over in WAYLAND_SOCKET serves one connection, the program's own windows.
    if (!name || !*name || std::getenv("WAYLAND_SOCKET")) return {};
    const auto deadline = Clock::now() + timeout;
    const std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(name));
    if (!display) return {};

    Answers answers;
    const std::unique_ptr<wl_registry, RegistryDestroy> registry(
        wl_display_get_registry(display.get()));
    answers.registry = registry.get();
    wl_registry_add_listener(registry.get(), &kRegistryListener, &answers);
    const std::unique_ptr<wl_callback, CallbackDestroy> sync(wl_display_sync(display.get()));
    wl_callback_add_listener(sync.get(), &kSyncListener, &answers);
    if (!DispatchUntil(
            display.get(), [&] { return answers.registryRead; }, deadline) ||
        !answers.activation)
        return {};

    // Neither a surface nor an input serial: this program has no window, and the user's key
    // press went to the compositor. The compositor decides what such a token may do.
    const std::unique_ptr<xdg_activation_token_v1, TokenDestroy> token(
        xdg_activation_v1_get_activation_token(answers.activation.get()));
    xdg_activation_token_v1_add_listener(token.get(), &kTokenListener, &answers);
    xdg_activation_token_v1_commit(token.get());
    if (!DispatchUntil(
            display.get(), [&] { return answers.token.has_value(); }, deadline))
        return {};
    return *answers.token;
}

}  // namespace trevalo::platform

extern "C" __attribute__((visibility("default"))) std::size_t trevalo_wayland_activation_token(
    int timeoutMs, char* token, std::size_t size) {
    static_assert(std::is_same_v<decltype(trevalo_wayland_activation_token),
                                 trevalo::platform::ActivationTokenEntry>);
    const std::string given =
        trevalo::platform::RequestWaylandActivationToken(std::chrono::milliseconds(timeoutMs));
    if (given.empty() || given.size() >= size) return 0;
    std::memcpy(token, given.c_str(), given.size() + 1);
    return given.size();
}
