// Windows has no activation tokens: the foreground right goes with the show request.
#include "ActivationToken.h"

namespace trevalo::platform {

std::string RequestActivationToken(std::chrono::milliseconds) {
    return {};
}

}  // namespace trevalo::platform
