#include "ShowChannel.h"

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/InstanceChannel.h"
#include "ui/WindowSet.h"
#include "ui/common/Handlers.h"

namespace trevalo::app {
namespace {

// Far more than a running instance takes to answer (a few milliseconds); a hung one is not waited
// for longer than a person would.
constexpr std::chrono::milliseconds kAnswerWait{2000};

// The same list is the same folder, however it was named (links, "..", a relative path).
std::filesystem::path ListFolder() {
    std::error_code error;
    std::filesystem::path folder =
        std::filesystem::canonical(std::filesystem::current_path(), error);
    return error ? std::filesystem::path() : folder;
}

}  // namespace

bool ShowRunningInstance() {
    const std::filesystem::path folder = ListFolder();
    if (folder.empty()) return false;
    // Given by the desktop to the program it starts from a key or a menu; the running instance
    // activates its window with it, as Wayland compositors ask.
    const std::string token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
    return platform::AskToShow(folder, token, kAnswerWait) == platform::ShowAnswer::Shown;
}

ShowChannel::ShowChannel(ui::WindowSet& windows) : windows_(windows) {}

ShowChannel::~ShowChannel() = default;

void ShowChannel::Listen() {
    const std::filesystem::path folder = ListFolder();
    if (folder.empty() || listener_) return;
    listener_ = platform::ListenForShow(folder, [this](const std::string& token) {
        // Qt's Wayland activation takes the token from the environment when one is there.
        if (!token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        ui::RunHandler([this] { windows_.Summon(); });
    });
}

}  // namespace trevalo::app
