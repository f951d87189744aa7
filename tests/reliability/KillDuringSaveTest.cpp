// A process that saves the list over and over is killed with SIGKILL at random moments: the file
// must always hold one complete list, the old or the new, never a mix, a part or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "Scratch.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;
using Clock = std::chrono::steady_clock;

EntryList ListOf(int count, const std::string& tag) {
    EntryList list;
    for (int i = 0; i < count; ++i)
        list.push_back(store::MakeEntry(tag + std::to_string(i), "http://example.org/" + tag));
    return list;
}

// Saves `a` and `b` in turn until killed (or, should the parent vanish, for a few seconds).
[[noreturn]] void SaveForever(const LinkFile& file, const EntryList& a, const EntryList& b) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto until = Clock::now() + std::chrono::seconds(10);
    try {
        while (Clock::now() < until) {
            file.Save(b);
            file.Save(a);
        }
    } catch (...) {
        ::_exit(2);
    }
    ::_exit(3);
}

TEST(KillDuringSave, FileIsAlwaysOneWholeList) {
    ScratchDir dir;
    const LinkFile file(dir.path() / "list.link");
    // Different sizes, so that a shorter list written over a longer one cannot pass for either.
    const EntryList oldList = ListOf(3000, "old");
    const EntryList newList = ListOf(1200, "new");
    const std::string oldBytes = LinkFile::JoinLines(oldList);
    const std::string newBytes = LinkFile::JoinLines(newList);

    // How long one save takes here, to spread the kills over a few of them.
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) file.Save(oldList);
    const auto saveTime = (Clock::now() - start) / 5;
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3) +
                        std::chrono::microseconds(500);

    constexpr int Kills = 300;
    std::mt19937 random(20240611);
    int sawOld = 0;
    int sawNew = 0;
    int interrupted = 0;  // kills that left a save's temporary file: they hit a save mid-way
    int damaged = 0;
    for (int round = 0; round < Kills; ++round) {
        WriteBytes(file.path(), oldBytes);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file, oldList, newList);

        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, spread.count())(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped on its own, status " << status;

        const std::string bytes = ReadBytes(file.path());
        if (bytes == oldBytes)
            ++sawOld;
        else if (bytes == newBytes)
            ++sawNew;
        else
            ++damaged;

        // A kill cannot clean up after itself; the next round starts from a clean folder.
        for (const auto& name : Listing(dir.path())) {
            if (name == "list.link") continue;
            ++interrupted;
            fs::remove(dir.path() / name);
        }
    }

    RecordProperty("kills", Kills);
    RecordProperty("interrupted_saves", interrupted);
    std::printf("%d kills (one save takes %lld us): %d old, %d new, %d damaged; %d mid-save\n",
                Kills,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count()),
                sawOld, sawNew, damaged, interrupted);
    EXPECT_EQ(damaged, 0);
    // Otherwise the kills missed the saves and proved nothing.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(interrupted, Kills / 10);
}

}  // namespace
}  // namespace trevalo::reliability
