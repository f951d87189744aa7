#include "ShowChannel.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/ActivationToken.h"
#include "platform/InstanceChannel.h"
#include "ui/WindowSet.h"
#include "ui/common/Handlers.h"

namespace trevalo::app {
namespace {

// Far more than a running instance takes to answer (a few milliseconds); a hung one is not waited
// for longer than a person would.
constexpr std::chrono::milliseconds kAnswerWait{2000};
// A compositor answers in a millisecond; without a token the window is still shown, only perhaps
// not focused, so a busy one is not waited for long.
constexpr std::chrono::milliseconds kTokenWait{500};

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
    // activates its window with it, as Wayland compositors ask. A compositor that gives its
    // commands none (sway) is asked for one.
    std::string token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
    if (token.empty()) token = platform::RequestActivationToken(kTokenWait);
    return platform::AskToShow(folder, token, kAnswerWait) == platform::ShowAnswer::Shown;
}

ShowChannel::ShowChannel(ui::WindowSet& windows) : windows_(windows) {}

ShowChannel::~ShowChannel() = default;

void ShowChannel::Listen() {
    const std::filesystem::path folder = ListFolder();
    if (folder.empty() || listener_) return;
    listener_ = platform::ListenForShow(folder, [this](const std::string& token) {
        // Qt's Wayland activation takes the token from the environment when one is there (and
        // removes it). Elsewhere it would stay there, for the programs opened later to inherit.
        if (!token.empty() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
            qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        ui::RunHandler([this] { windows_.Summon(); });
    });
}

}  // namespace trevalo::app
