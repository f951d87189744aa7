// A process that saves the list over and over is killed with SIGKILL inside a save: the file
// must always hold one complete list, the one before that save or the one it writes, never a
// mix, a part or nothing; and the next start must clear away the temporary file it left.
//
// The saving child does nothing but save, and reports the start and end of each save through a
// pipe. The parent waits for a save to start and kills at a random moment after that start, so
// the kill lands inside that save or a later one; the reports say which, and whether it ended.
// A kill between two saves is checked too but does not count, and the round is repeated. No
// fixed delay decides where a kill lands, so fast (tmpfs) and slow file systems are alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Scratch.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// What the child does, save after save, until it is killed.
struct SaveLoop {
    std::function<void(int)> save;  // the child's save number i = 0, 1, 2, ...
    // The file's bytes once save i has ended; written(-1) is the file before the first save.
    std::function<std::string(int)> written;
};

struct KillTally {
    int kills = 0;             // kills inside a save
    int between = 0;           // further kills that came between two saves
    int kept = 0;              // kills after which the file held what it held before that save
    int replaced = 0;          // kills after which it held what that save writes
    int damaged = 0;           // kills, counted or not, after which it held neither
    int interrupted = 0;       // kills that left a save's temporary file behind
    int leftOver = 0;          // kills after which the next start left something behind
    microseconds firstSave{};  // median length of a child's first save
};

// One report of the child: save `index` started at `time` (steady clock, ns), or ended.
struct Report {
    char kind;  // 'S' or 'E'
    std::int32_t index;
    std::int64_t time;
};

void Send(int fd, const Report& report) {
    // Far below PIPE_BUF: the write is whole or, when killed, absent.
    if (::write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(4);
}

bool Receive(int fd, Report& report) {
    return ::read(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
}

[[noreturn]] void SaveUntilKilled(const SaveLoop& loop, int fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto until = Clock::now() + std::chrono::seconds(20);
    try {
        for (int i = 0; Clock::now() < until; ++i) {
            Send(fd, {'S', i, Clock::now().time_since_epoch().count()});
            loop.save(i);
            Send(fd, {'E', i, Clock::now().time_since_epoch().count()});
        }
    } catch (...) {
        ::_exit(2);
    }
    ::_exit(3);
}

// Runs rounds, each a new child killed once, until `kills` kills have landed inside a save. The
// kill comes at a random moment within twice the first save's length after the second save's
// start: the first save is the slowest (the child's memory is still shared with the parent), so
// on a fast file system the kills spread over many saves and every part of them.
KillTally KillDuringSaves(const fs::path& file, const SaveLoop& loop, int kills,
                          std::uint32_t seed) {
    KillTally tally;
    std::mt19937 random(seed);
    std::vector<nanoseconds> firstSaves;

    // Sleeps of a fraction of a millisecond need the timer's default 50 us slack gone.
    const int slack = ::prctl(PR_GET_TIMERSLACK);
    ::prctl(PR_SET_TIMERSLACK, 1UL);

    const int maxRounds = 2 * kills + 50;
    for (int round = 0; tally.kills < kills && round < maxRounds; ++round) {
        WriteBytes(file, loop.written(-1));
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child < 0) break;
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveUntilKilled(loop, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        const int reports = pipeFds[0];

        Report report{};
        Clock::time_point firstStart;
        nanoseconds firstSave{};
        bool aimed = false;
        while (!aimed && Receive(reports, report)) {
            const auto time = Clock::time_point(Clock::duration(report.time));
            if (report.kind == 'S' && report.index == 0) firstStart = time;
            if (report.kind == 'E' && report.index == 0) firstSave = time - firstStart;
            aimed = report.kind == 'S' && report.index == 1;
        }
        EXPECT_TRUE(aimed) << "the saving process ended before its second save";
        if (aimed) {
            // From the child's own clock, so that the parent waking late does not shift the aim.
            firstSaves.push_back(firstSave);
            const auto start = Clock::time_point(Clock::duration(report.time));
            std::this_thread::sleep_until(start +
                                          nanoseconds(std::uniform_int_distribution<std::int64_t>(
                                              0, 2 * firstSave.count())(random)));
        }
        EXPECT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped on its own, status " << status;

        // The last report says where the kill landed: after a start, inside that save.
        bool inside = report.kind == 'S';
        int save = report.index;
        while (Receive(reports, report)) {
            inside = report.kind == 'S';
            save = report.index;
        }
        ::close(reports);
        if (!aimed) break;

        const std::string bytes = ReadBytes(file);
        const bool kept = bytes == loop.written(inside ? save - 1 : save);
        const bool replaced = inside && bytes == loop.written(save);
        if (!kept && !replaced && ++tally.damaged == 1) {
            ADD_FAILURE() << "killed " << (inside ? "inside" : "after") << " save " << save
                          << ": the file holds " << bytes.size()
                          << " bytes, neither the list before it nor the one it writes";
        }

        // A kill cannot clean up after itself; the next start does.
        const bool leftTemp = Listing(file.parent_path()).size() > 1;
        LinkFile(file).EnsureExists();
        const auto left = Listing(file.parent_path());
        if (left != std::set<std::string>{file.filename().string()} && ++tally.leftOver == 1)
            ADD_FAILURE() << "after the next start the folder still holds " << left.size()
                          << " names, the first " << *left.begin();
        for (const auto& name : left)
            if (name != file.filename()) fs::remove(file.parent_path() / name);

        if (!inside) {
            ++tally.between;
            continue;
        }
        ++tally.kills;
        tally.kept += kept;
        tally.replaced += replaced;
        tally.interrupted += leftTemp;
    }
    ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));

    if (!firstSaves.empty()) {
        std::nth_element(firstSaves.begin(), firstSaves.begin() + firstSaves.size() / 2,
                         firstSaves.end());
        tally.firstSave =
            std::chrono::duration_cast<microseconds>(firstSaves[firstSaves.size() / 2]);
    }
    return tally;
}

EntryList ListOf(int count, const std::string& tag) {
    EntryList list;
    for (int i = 0; i < count; ++i)
        list.push_back(store::MakeEntry(tag + std::to_string(i), "http://example.org/" + tag));
    return list;
}

TEST(KillDuringSave, FileIsAlwaysOneWholeList) {
    constexpr int Kills = 300;
    TempDir dir;
    LinkFile file(dir.path() / "list.link");
    // Different sizes, so that a shorter list written over a longer one cannot pass for either.
    const EntryList oldList = ListOf(3000, "old");
    const EntryList newList = ListOf(1200, "new");
    const std::string oldBytes = LinkFile::JoinLines(oldList);
    const std::string newBytes = LinkFile::JoinLines(newList);

    // The file starts old; the child writes new, old, new, ...
    const SaveLoop loop{
        [&](int i) { file.Save(i % 2 == 0 ? newList : oldList); },
        [&](int i) { return i >= 0 && i % 2 == 0 ? newBytes : oldBytes; },
    };
    const KillTally tally = KillDuringSaves(file.path(), loop, Kills, 20240611);

    RecordProperty("kills", tally.kills);
    RecordProperty("interrupted_saves", tally.interrupted);
    std::printf(
        "%d kills inside a save, %d between saves (a first save takes %lld us): "
        "%d kept the list, %d replaced it, %d damaged; %d left a temporary file\n",
        tally.kills, tally.between, static_cast<long long>(tally.firstSave.count()), tally.kept,
        tally.replaced, tally.damaged, tally.interrupted);
    EXPECT_EQ(tally.damaged, 0);
    EXPECT_EQ(tally.leftOver, 0);
    ASSERT_EQ(tally.kills, Kills) << "too many kills came between two saves";
    // Kills before and after the rename, and inside the temporary file's life: otherwise they
    // missed the parts of the save that matter.
    EXPECT_GT(tally.kept, 0);
    EXPECT_GT(tally.replaced, 0);
    EXPECT_GT(tally.interrupted, Kills / 10);
}

}  // namespace
}  // namespace trevalo::reliability
