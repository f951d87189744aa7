// The channel between a start with --show and the instance running on the same list: answered
// with the token passed on, one listener per list, a name left behind taken over, other lists and
// unsafe runtime folders kept apart.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "EventLoopWait.h"
#include "platform/InstanceChannel.h"
#include "test_support/TempDir.h"

namespace trevalo::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime_ = old ? std::optional<std::string>(old) : std::nullopt;
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_)
            ::setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Asks from another thread while this one runs the event loop the listener is on.
    static ShowAnswer Ask(const fs::path& folder, const std::string& token = {}) {
        auto answer =
            std::async(std::launch::async, [&] { return AskToShow(folder, token, 2000ms); });
        EXPECT_TRUE(test::WaitFor(
            [&] { return answer.wait_for(0ms) == std::future_status::ready; }, 5000));
        return answer.get();
    }

    trevalo::test::TempDir temp_;
    const fs::path runtime_ = temp_.path() / "runtime";
    const fs::path list_ = temp_.path();
    std::optional<std::string> oldRuntime_;
};

TEST_F(InstanceChannelTest, TheRunningInstanceShowsWithTheTokenPassedOn) {
    EXPECT_EQ(Ask(list_), ShowAnswer::NoneRunning);

    std::vector<std::string> tokens;
    auto listener =
        ListenForShow(list_, [&](const std::string& token) { tokens.push_back(token); });
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Ask(list_, "token-1"), ShowAnswer::Shown);
    EXPECT_EQ(Ask(list_), ShowAnswer::Shown);
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-1", ""}));

    // Another list is another instance; a second instance on this one does not take the name.
    EXPECT_EQ(Ask(list_ / "elsewhere"), ShowAnswer::NoneRunning);
    EXPECT_EQ(ListenForShow(list_, [](const std::string&) {}), nullptr);
    EXPECT_EQ(Ask(list_), ShowAnswer::Shown);

    // Ended, it gives its name up.
    const fs::path name = ChannelPath(list_);
    listener.reset();
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(Ask(list_), ShowAnswer::NoneRunning);
}

// A crashed instance leaves a socket nobody listens on.
TEST_F(InstanceChannelTest, ANameLeftBehindIsTakenOver) {
    const fs::path name = ChannelPath(list_);
    ASSERT_FALSE(name.empty());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    ASSERT_TRUE(fs::exists(name));
    EXPECT_EQ(Ask(list_), ShowAnswer::NoneRunning);

    int shown = 0;
    auto listener = ListenForShow(list_, [&](const std::string&) { ++shown; });
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Ask(list_), ShowAnswer::Shown);
    EXPECT_EQ(shown, 1);
}

// A runtime folder that others may enter is not used: the private one under /tmp is.
TEST_F(InstanceChannelTest, ARuntimeFolderOpenToOthersIsNotUsed) {
    fs::permissions(runtime_, fs::perms::all);
    const fs::path name = ChannelPath(list_);
    EXPECT_EQ(name.parent_path(), fs::path("/tmp/trevalo-" + std::to_string(::geteuid())));
    struct stat status {};
    ASSERT_EQ(::stat(name.parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u);
}

}  // namespace
}  // namespace trevalo::platform
