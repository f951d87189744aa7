// Windows has no channel yet: every start is an instance of its own, as without --show.
#include "InstanceChannel.h"

namespace trevalo::platform {

std::filesystem::path ChannelPath(const std::filesystem::path&) {
    return {};
}

std::unique_ptr<InstanceListener> ListenForShow(const std::filesystem::path&, ShowHandler) {
    return nullptr;
}

ShowAnswer AskToShow(const std::filesystem::path&, const std::string&, std::chrono::milliseconds) {
    return ShowAnswer::NoneRunning;
}

}  // namespace trevalo::platform
