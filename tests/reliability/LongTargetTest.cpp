// Targets far longer than any real address, as a damaged or hand-edited list may hold: the opener
// gets them whole while the system can pass them on; beyond that they are refused with a short
// message and never started, and no message carries one whole into a message box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scratch.h"
#include "app/Failures.h"
#include "platform/Shell.h"
#include "tests/platform/EventLoopWait.h"

namespace trevalo::reliability {
namespace {

using platform::test::WaitFor;
using platform::test::WaitForStartedPrograms;

class LongTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_.path() / "bin");
        // Records the length of its argument, exits as told by the file "status" and records
        // that it ended. Written beside and renamed into place, as a program being replaced is.
        const fs::path opener = dir_.path() / "bin" / "xdg-open";
        const fs::path next = dir_.path() / "bin" / ".xdg-open.new";
        WriteBytes(next, "#!/bin/sh\nprintf '%s' \"$1\" | wc -c >>'" + Log().string() +
                             "'\nstatus=$(cat '" + (dir_.path() / "status").string() +
                             "')\necho $$ >>'" + Ended().string() + "'\nexit $status\n");
        ::chmod(next.c_str(), 0755);
        fs::rename(next, opener);
        WriteBytes(dir_.path() / "status", "0");
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", ((dir_.path() / "bin").string() + ":" + oldPath_).c_str(), 1);
        shell_ = platform::CreateSystemShell();
        shell_->SetFailureHandler([this](const platform::ShellFailure& failure) {
            failures_.push_back(app::MessageFor(failure).toStdString());
        });
    }
    void TearDown() override {
        shell_.reset();
        ::setenv("PATH", oldPath_.c_str(), 1);
    }

    fs::path Log() const { return dir_.path() / "opened"; }
    fs::path Ended() const { return dir_.path() / "ended"; }

    TempDir dir_;
    std::string oldPath_;
    std::unique_ptr<platform::Shell> shell_;
    std::vector<std::string> failures_;
};

TEST_F(LongTargetTest, OpensWhatTheSystemCanPassAndRefusesTheRest) {
    const struct {
        std::size_t length;
        bool opens;
    } cases[] = {
        {100 * 1024, true},  {128 * 1024 - 1, true},  // the longest argument Linux passes
        {128 * 1024, false}, {1 << 20, false},       {8 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        failures_.clear();
        fs::remove(Log());
        fs::remove(Ended());
        shell_->ShellOpen(0, "/" + std::string(c.length - 2, 'm') + "z");

        if (c.opens) {
            // Once the opener has ended and the shell has seen it end, nothing more can come.
            ASSERT_TRUE(WaitForStartedPrograms([&] { return fs::exists(Ended()); }));
            EXPECT_EQ(ReadBytes(Log()), std::to_string(c.length) + "\n");
            EXPECT_TRUE(failures_.empty());
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }, 5000));
        ASSERT_TRUE(WaitForStartedPrograms());
        const std::string& message = failures_[0];
        EXPECT_LT(message.size(), 1000u);
        EXPECT_NE(message.find("\"/mmm"), std::string::npos) << message;
        EXPECT_NE(message.find("mmz\""), std::string::npos) << message;
        EXPECT_NE(message.find("длиннее"), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(Log())) << "the opener was started";
        EXPECT_EQ(failures_.size(), 1u);
    }
}

// A long target that the opener cannot open: the message shows its start and end only.
TEST_F(LongTargetTest, FailureMessagesShortenLongTargets) {
    WriteBytes(dir_.path() / "status", "2");
    shell_->ShellOpen(0, "/no/such/" + std::string(50'000, 'm') + "z");
    ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }, 5000));
    EXPECT_LT(failures_[0].size(), 1000u);
    EXPECT_NE(failures_[0].find("\"/no/such/mmm"), std::string::npos) << failures_[0];
    EXPECT_NE(failures_[0].find("mmz\": такого файла или папки нет."), std::string::npos)
        << failures_[0];
}

}  // namespace
}  // namespace trevalo::reliability

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
