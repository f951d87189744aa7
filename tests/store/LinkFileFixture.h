// A fresh temporary folder per test, with helpers to write and read files byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/LinkFile.h"
#include "test_support/TempDir.h"

namespace trevalo::store {

namespace fs = std::filesystem;

class LinkFileTest : public ::testing::Test {
protected:
    fs::path Path(const char* name = "list.link") const { return dir_ / name; }

    static void Write(const fs::path& path, const std::string& bytes) {
        trevalo::test::WriteBytes(path, bytes);
    }
    static std::string Read(const fs::path& path) { return trevalo::test::ReadBytes(path); }
    // Nothing but list.link (and what the test put there) may remain in the folder.
    std::size_t FilesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    // Runs `action`, which must fail with "<what> "<full path>". <reason>", and returns the
    // reason; a reason ends without a full stop.
    template <typename Action>
    static std::string FailureReason(Action&& action, const std::string& what,
                                     const fs::path& path) {
        try {
            action();
        } catch (const LinkFileError& e) {
            const std::string message = e.what();
            const std::string prefix = what + " \"" + fs::absolute(path).string() + "\". ";
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            const std::string reason = message.substr(std::min(prefix.size(), message.size()));
            EXPECT_TRUE(reason.empty() || reason.back() != '.') << reason;
            return reason;
        }
        ADD_FAILURE() << what << ": no failure";
        return {};
    }

    trevalo::test::TempDir temp_;
    const fs::path dir_ = temp_.path();
};

}  // namespace trevalo::store
