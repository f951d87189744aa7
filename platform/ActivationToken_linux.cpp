// The Wayland module is looked for beside the program (a build folder) and in the program's own
// library folder (an install), and loaded only when a token is asked for on Wayland.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ActivationToken.h"
#include "WaylandActivation.h"

namespace trevalo::platform {

std::string RequestActivationToken(std::chrono::milliseconds timeout) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return {};
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return {};
    for (const std::filesystem::path& module :
         {folder / kWaylandModule, folder / TREVALO_MODULE_DIR / kWaylandModule}) {
        // Kept loaded: the program may go on to show its own windows, on Wayland too.
        void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!loaded) continue;
        auto* entry =
            reinterpret_cast<ActivationTokenEntry*>(::dlsym(loaded, kActivationTokenEntry));
        if (!entry) return {};
        char token[4096];
        return entry(static_cast<int>(timeout.count()), token, sizeof(token)) ? token
                                                                              : std::string();
    }
    return {};
}

}  // namespace trevalo::platform
