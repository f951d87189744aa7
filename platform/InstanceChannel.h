// The channel by which a later start of the program asks the one already running on the same list
// (same user, same folder) to show its main window. A local socket in the user's own runtime
// folder, named after the list's folder; only the same user may connect.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace trevalo::platform {

// Listening while it lives; the name is given up again at its end.
class InstanceListener {
public:
    virtual ~InstanceListener() = default;
};

// Called for each request with the activation token the asking start was given (empty when it
// had none); the answer goes back once it returns.
using ShowHandler = std::function<void(const std::string& activationToken)>;

// Listens for requests about the list in `folder` (a canonical path) on the event loop that runs
// on this thread. Nothing when another instance on that list already listens, or when the channel
// cannot be had (no private runtime folder); a name left by an instance that ended without giving
// it up is taken over.
std::unique_ptr<InstanceListener> ListenForShow(const std::filesystem::path& folder,
                                                ShowHandler onShow);

enum class ShowAnswer { Shown, NoneRunning };

// Asks the instance running on the list in `folder` to show its main window and waits for its
// answer, at most `timeout`; an instance that does not answer in time counts as none.
ShowAnswer AskToShow(const std::filesystem::path& folder, const std::string& activationToken,
                     std::chrono::milliseconds timeout);

// Where the channel for `folder` lives; empty when there is no private runtime folder.
std::filesystem::path ChannelPath(const std::filesystem::path& folder);

}  // namespace trevalo::platform
