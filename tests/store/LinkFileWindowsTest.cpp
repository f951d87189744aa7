// Names on Windows that lead to a pipe or a device instead of a list: refused at once with a
// reason that says what they are.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "LinkFileFixture.h"
#include "store/LinkFile.h"

namespace trevalo::store {
namespace {

TEST_F(LinkFileTest, WindowsPipesAndDevicesAreRefusedAtOnce) {
    const fs::path pipe = L"\\\\.\\pipe\\trevalo-list-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                             PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct Case {
        fs::path path;
        std::string reason;
    } cases[] = {
        {pipe, "Is a named pipe (FIFO), not a regular file"},
        {L"\\\\.\\NUL", "Is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EntryList list{"kept"};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FailureReason([&] { LinkFile(c.path).Load(list); }, "Cannot open file", c.path),
                  c.reason);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(list, EntryList{"kept"});
    }
    ::CloseHandle(server);
}

}  // namespace
}  // namespace trevalo::store
