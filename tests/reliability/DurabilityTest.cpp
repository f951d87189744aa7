// One save's system calls, recorded with strace: the new content must reach the disk before it
// takes the file's name, and the name change must be flushed too (write the temporary file,
// fsync it, rename it over the file, fsync the folder). A killed process cannot show a missing
// flush, since the page cache outlives it; a power cut would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Scratch.h"

namespace trevalo::reliability {
namespace {

struct Call {
    std::string line;
    std::string name;
    std::string fdPath;              // the path strace gives the first argument's descriptor
    std::vector<std::string> paths;  // the quoted arguments
    long long result = 0;
};

// Lines as strace prints them: name(arguments) = result, a descriptor followed by <its path>.
std::vector<Call> ParseTrace(const std::string& text) {
    std::vector<Call> calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // strace pads short calls with spaces before " = ".
        const std::size_t open = line.find('(');
        const std::size_t equals = line.rfind(" = ");
        if (open == std::string::npos || equals == std::string::npos || equals < open) continue;
        const std::size_t close = line.find_last_not_of(' ', equals);
        if (line[close] != ')' || close < open) continue;
        const std::string name = line.substr(0, open);
        if (name.empty() ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            continue;
        Call c{line, name, {}, {}, std::strtoll(line.c_str() + equals + 3, nullptr, 10)};
        const std::string args = line.substr(open + 1, close - open - 1);
        const std::size_t digits = args.find_first_not_of("0123456789");
        if (digits > 0 && digits != std::string::npos && args[digits] == '<')
            c.fdPath = args.substr(digits + 1, args.find('>', digits) - digits - 1);
        for (std::size_t i = 0; (i = args.find('"', i)) != std::string::npos;) {
            // A name after a folder's descriptor (renameat, openat) is that folder's.
            std::string folder;
            if (i >= 3 && args.compare(i - 3, 3, ">, ") == 0) {
                const std::size_t from = args.rfind('<', i - 3);
                if (from != std::string::npos) folder = args.substr(from + 1, i - 4 - from);
            }
            std::string quoted;
            for (++i; i < args.size() && args[i] != '"'; ++i)
                quoted += args[i] == '\\' && i + 1 < args.size() ? args[++i] : args[i];
            c.paths.push_back(folder.empty() || quoted.starts_with('/') ? quoted
                                                                        : folder + "/" + quoted);
            ++i;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

// Runs `program file` under strace and returns strace's exit status.
int Trace(const fs::path& log, const char* program, const fs::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        // LeakSanitizer stops the process with ptrace at exit, which fails under strace.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execlp("strace", "strace", "-qq", "-y", "-s", "0", "-e", "trace=%file,%desc", "-e",
                 "signal=none", "-o", log.c_str(), program, file.c_str(), nullptr);
        ::_exit(127);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsWrite(const Call& c) {
    return c.name == "write" || c.name == "writev" || c.name == "pwrite64" || c.name == "pwritev" ||
           c.name == "pwritev2";
}
bool IsFlush(const Call& c) {
    return c.name == "fsync" || c.name == "fdatasync";
}
bool IsRename(const Call& c) {
    return c.name == "rename" || c.name == "renameat" || c.name == "renameat2";
}

TEST(Durability, SaveFlushesTheNewFileBeforeTheRenameAndTheFolderAfter) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "the file exists" : "a new file");
        TempDir dir;
        TempDir logDir;
        const fs::path folder = fs::canonical(dir.path());
        const fs::path file = folder / "list.link";
        if (existing) WriteBytes(file, "old\r\n");
        const fs::path log = logDir.path() / "trace";

        ASSERT_EQ(Trace(log, TREVALO_SAVE_ONCE, file), 0)
            << "strace or the save failed (127: no strace; scripts/deps.sh test installs it)";
        const std::string trace = ReadBytes(log);
        const std::vector<Call> calls = ParseTrace(trace);
        const std::string saved = ReadBytes(file);
        ASSERT_GT(saved.size(), 10000u);

        std::vector<std::size_t> renames;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (IsRename(calls[i]) && calls[i].result == 0 && calls[i].paths.size() == 2 &&
                calls[i].paths[1] == file.string())
                renames.push_back(i);
        ASSERT_EQ(renames.size(), 1u) << "one rename onto the file, in:\n" << trace;
        const std::size_t rename = renames[0];
        const std::string temp = calls[rename].paths[0];
        EXPECT_EQ(fs::path(temp).parent_path(), folder) << "the temporary file is beside the file";

        // Every byte of the content goes into the temporary file before anything else happens
        // to it; then it is flushed, then renamed.
        long long written = 0;
        std::size_t lastWrite = 0;
        std::size_t tempFlush = 0;
        for (std::size_t i = 0; i < rename; ++i) {
            if (calls[i].fdPath != temp) continue;
            if (IsWrite(calls[i])) {
                written += calls[i].result;
                lastWrite = i;
            } else if (IsFlush(calls[i]) && calls[i].result == 0) {
                tempFlush = i;
            }
        }
        EXPECT_EQ(written, static_cast<long long>(saved.size())) << trace;
        EXPECT_GT(tempFlush, lastWrite) << "no fsync of the temporary file after its last write "
                                           "and before the rename, in:\n"
                                        << trace;

        // The rename is made durable by flushing the folder that holds the file.
        bool folderFlushed = false;
        for (std::size_t i = rename + 1; i < calls.size(); ++i)
            folderFlushed = folderFlushed || (IsFlush(calls[i]) && calls[i].result == 0 &&
                                              calls[i].fdPath == folder.string());
        EXPECT_TRUE(folderFlushed) << "no fsync of the folder after the rename, in:\n" << trace;
        // Nothing is written to the file in place.
        for (const Call& c : calls) EXPECT_FALSE(IsWrite(c) && c.fdPath == file.string()) << c.line;
    }
}

}  // namespace
}  // namespace trevalo::reliability
