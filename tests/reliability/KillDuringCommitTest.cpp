// A process saving one user change is killed with SIGKILL at a random moment inside that save,
// half of the time after another program appended to the file (so that the change is merged into
// the file as it is now): the file must always hold the list before the change or the list after
// it, never a mix, a part or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Scratch.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::Change;
using store::EntryList;
using store::LinkFile;
using Clock = std::chrono::steady_clock;

constexpr char kStarted = 'S';
constexpr char kDone = 'D';

// Loads the list; when `outside`, appends a line as another program would; reports through
// `report` that the save begins, deletes the list's first link, reports that it is done and
// waits to be killed.
[[noreturn]] void CommitOnce(const fs::path& path, bool outside, int report) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        LinkFile file(path);
        EntryList list;
        file.Load(list);
        if (outside) std::ofstream(path, std::ios::binary | std::ios::app) << "outside\r\n";
        if (::write(report, &kStarted, 1) != 1) ::_exit(4);
        const bool merged = file.Commit(list, Change::Erase(0));
        if (merged != outside) ::_exit(5);
        if (::write(report, &kDone, 1) != 1) ::_exit(4);
    } catch (...) {
        ::_exit(2);
    }
    for (;;) ::pause();
}

struct Child {
    pid_t pid;
    int report;  // read end
};

Child Start(const fs::path& path, bool outside) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        CommitOnce(path, outside, fds[1]);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

char Next(const Child& child) {
    char c = 0;
    return ::read(child.report, &c, 1) == 1 ? c : 0;
}

void Kill(const Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.report);
}

TEST(KillDuringCommit, FileIsAlwaysTheListBeforeOrAfter) {
    TempDir dir;
    const fs::path path = dir.path() / "list.link";
    EntryList start;
    for (int i = 0; i < 3000; ++i)
        start.push_back(store::MakeEntry("link" + std::to_string(i), "http://example.org/"));
    const std::string startBytes = LinkFile::JoinLines(start);
    const std::string withOutside = startBytes + "outside\r\n";
    const auto firstLine = startBytes.find("\r\n") + 2;

    // How long a save takes here, from its start to its end, with and without a merge.
    std::chrono::microseconds duration[2]{};
    for (const bool outside : {false, true}) {
        std::vector<Clock::duration> times;
        for (int i = 0; i < 15; ++i) {
            WriteBytes(path, startBytes);
            const Child child = Start(path, outside);
            ASSERT_GE(child.pid, 0);
            ASSERT_EQ(Next(child), kStarted);
            const auto began = Clock::now();
            ASSERT_EQ(Next(child), kDone);
            times.push_back(Clock::now() - began);
            Kill(child);
        }
        std::nth_element(times.begin(), times.begin() + 7, times.end());
        duration[outside] = std::chrono::duration_cast<std::chrono::microseconds>(times[7]);
    }

    constexpr int Kills = 1000;
    std::mt19937 random(20251215);
    int before = 0;
    int after = 0;
    int interrupted = 0;  // kills that left a save's temporary file: they hit it mid-way
    int damaged = 0;
    for (int round = 0; round < Kills; ++round) {
        const bool outside = round % 2 == 1;
        WriteBytes(path, startBytes);
        const Child child = Start(path, outside);
        ASSERT_GE(child.pid, 0);
        ASSERT_EQ(Next(child), kStarted);
        // A random moment of the save; a kill that comes after it (the duration is a median)
        // finds the child waiting.
        const auto until =
            Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<long>(
                               0, duration[outside].count())(random));
        while (Clock::now() < until) {
        }
        Kill(child);

        const std::string bytes = ReadBytes(path);
        const std::string& old = outside ? withOutside : startBytes;
        if (bytes == old)
            ++before;
        else if (bytes == old.substr(firstLine))
            ++after;
        else
            ++damaged;
        for (const auto& name : Listing(dir.path())) {
            if (name == "list.link") continue;
            ++interrupted;
            fs::remove(dir.path() / name);
        }
    }

    RecordProperty("kills", Kills);
    RecordProperty("interrupted_saves", interrupted);
    std::printf(
        "%d kills (a save takes %lld us, %lld us with a merge): %d before, %d after, %d damaged; "
        "%d mid-save\n",
        Kills, static_cast<long long>(duration[0].count()),
        static_cast<long long>(duration[1].count()), before, after, damaged, interrupted);
    EXPECT_EQ(damaged, 0);
    // Otherwise the kills missed the saves and proved nothing.
    // Few kills find the rename done, since only the folder's flush is left of a save after it
    // (35 of 1000 in one run).
    EXPECT_GT(before, Kills / 10);
    EXPECT_GT(after, Kills / 100);
    EXPECT_GT(interrupted, Kills / 20);
}

}  // namespace
}  // namespace trevalo::reliability
