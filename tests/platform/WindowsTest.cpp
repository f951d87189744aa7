// Windows behaviour of the list file and the shell, run under Windows or Wine: saving while the
// file is open elsewhere, names that differ in case, raw line ends, a real ShellExecuteA launch
// and the connection query.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "store/LinkFile.h"

namespace trevalo::platform::test {
namespace {

namespace fs = std::filesystem;

// The system's text for `code`, as FormatMessage gives it, without the final full stop.
std::string SystemText(DWORD code) {
    char buffer[512] = {};
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               code, 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

class ScopedHandle final {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(WindowsListFileTest, SaveWhileAnotherHandleHoldsTheFile) {
    const struct {
        const char* name;
        DWORD access;
        DWORD share;
    } cases[] = {
        {"reader sharing reading only", GENERIC_READ, FILE_SHARE_READ},
        {"exclusive reader", GENERIC_READ, 0},
        {"writer sharing everything", GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    const std::string old = "old" + std::string(70, ' ') + "|target\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "list.link";
        WriteBytes(file, old);
        bool replaced = false;
        {
            ScopedHandle holder(::CreateFileW(file.c_str(), c.access, c.share, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder.valid());
            try {
                store::LinkFile(file).Save({"new"});
                replaced = true;
            } catch (const store::LinkFileError& e) {
                const std::string message = e.what();
                EXPECT_EQ(message.rfind("Cannot create file \"", 0), 0u) << message;
                // The reason is the system's own sentence, not a C library text for the code.
                const bool systemReason =
                    message.find(SystemText(ERROR_SHARING_VIOLATION)) != std::string::npos ||
                    message.find(SystemText(ERROR_ACCESS_DENIED)) != std::string::npos;
                EXPECT_TRUE(systemReason) << message;
            }
        }
        EXPECT_EQ(ReadBytes(file), replaced ? "new\r\n" : old);
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
    }
}

TEST(WindowsListFileTest, SaveWaitsForAHandleClosedMomentsLater) {
    TempDir dir;
    const fs::path file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    const HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::thread scanner([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::CloseHandle(holder);
    });

    EXPECT_NO_THROW(store::LinkFile(file).Save({"new"}));
    scanner.join();
    EXPECT_EQ(ReadBytes(file), "new\r\n");
}

TEST(WindowsListFileTest, NamesDifferingInCaseAreTheSameFile) {
    TempDir dir;
    store::LinkFile(dir.path() / "List.link").EnsureExists();
    store::LinkFile(dir.path() / "list.link").Save({"a", "b"});
    ReplaceFileAtomically(dir.path() / "LIST.LINK", "c\r\n");

    const auto names = Listing(dir.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.path() / "List.link"), "c\r\n");
    store::EntryList list;
    store::LinkFile(dir.path() / "list.link").Load(list);
    EXPECT_EQ(list, store::EntryList{"c"});
}

TEST(WindowsListFileTest, LinesEndWithCrLfOnDisk) {
    TempDir dir;
    const fs::path file = dir.path() / "list.link";
    const std::string mail = "\xCF\xEE\xF7\xF2\xE0" + std::string(70, ' ') + "|mail.example";
    const store::EntryList list = {mail, "", "x\ny"};

    store::LinkFile(file).Save(list);

    EXPECT_EQ(ReadBytes(file), mail + "\r\n\r\nx\ny\r\n");
}

TEST(WindowsErrorTest, ReasonsAreTheSystemsText) {
    TempDir dir;
    fs::create_directory(dir.path() / "list.link");
    try {
        ReplaceFileAtomically(dir.path() / "list.link", "x");
        FAIL() << "a folder was replaced";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(e.code().message().rfind(SystemText(ERROR_ACCESS_DENIED), 0), 0u)
            << e.code().message();
    }
}

fs::path ThisProgramsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return fs::path(buffer).parent_path();
}

bool WaitForFile(const fs::path& file) {
    for (int i = 0; i < 300 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
}

class WindowsShellTest : public ::testing::Test {
protected:
    WindowsShellTest() : previous_(fs::current_path()) {
        fs::create_directories(dir_.path() / "work");
        fs::create_directories(dir_.path() / "program folder");
        fs::current_path(dir_.path() / "work");
    }
    ~WindowsShellTest() override { fs::current_path(previous_); }

    TempDir dir_;
    fs::path previous_;
};

TEST_F(WindowsShellTest, ShellOpenStartsAProgramInTheWorkingFolder) {
    const fs::path marker = ThisProgramsFolder() / "trevalo_marker.exe";
    ASSERT_TRUE(fs::exists(marker)) << marker;
    fs::copy_file(marker, dir_.path() / "program folder" / "marker program.exe");
    fs::copy_file(marker, dir_.path() / "work" / "local marker.exe");
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"full path with spaces", (dir_.path() / "program folder" / "marker program.exe").string()},
        {"relative to the working folder", "local marker.exe"},
    };
    const auto shell = CreateSystemShell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path result = dir_.path() / "work" / "trevalo-marker.txt";
        fs::remove(result);

        shell->ShellOpen(0, c.target);

        ASSERT_TRUE(WaitForFile(result));
        EXPECT_EQ(ReadBytes(result), "0") << "no parameters are passed";
    }
}

TEST(WindowsConnectionTest, AnswersLikeTheSystem) {
    const auto shell = CreateSystemShell();
    const bool answer = shell->IsConnected();
    EXPECT_EQ(shell->IsConnected(), answer);
    // The runner states what the host's network looks like when it knows.
    char expected[8] = {};
    if (::GetEnvironmentVariableA("TREVALO_EXPECT_CONNECTED", expected, sizeof expected) == 0)
        GTEST_SKIP() << "TREVALO_EXPECT_CONNECTED not set; answer was " << answer;
    EXPECT_EQ(answer, std::string(expected) == "1");
}

}  // namespace
}  // namespace trevalo::platform::test
