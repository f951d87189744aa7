// A process saving the list is killed with SIGKILL at every step of the save in turn: the file
// must always hold one complete list, the one before that save or the one it writes, never a
// mix, a part or nothing; and the next start must clear away the temporary file it left.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>

#include "Scratch.h"
#include "SyscallStops.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;

EntryList ListOf(int count, const std::string& tag) {
    EntryList list;
    for (int i = 0; i < count; ++i)
        list.push_back(store::MakeEntry(tag + std::to_string(i), "http://example.org/" + tag));
    return list;
}

TEST(KillDuringSave, FileIsAlwaysOneWholeList) {
    TempDir dir;
    LinkFile file(dir.path() / "list.link");
    // Different sizes, so that a shorter list written over a longer one cannot pass for either.
    const EntryList oldList = ListOf(3000, "old");
    const EntryList newList = ListOf(1200, "new");
    const std::string oldBytes = LinkFile::JoinLines(oldList);
    const std::string newBytes = LinkFile::JoinLines(newList);
    const auto save = [&] {
        file.Save(newList);
        return 0;
    };

    WriteBytes(file.path(), oldBytes);
    const StopOutcome whole = RunUntilStop([] {}, save, INT_MAX);
    ASSERT_EQ(whole.exitStatus, 0);
    ASSERT_TRUE(whole.renamed);

    int kept = 0;
    int replaced = 0;
    int interrupted = 0;  // kills that left a save's temporary file behind
    for (int stop = 0; stop < whole.stops; ++stop) {
        WriteBytes(file.path(), oldBytes);
        const StopOutcome killed = RunUntilStop([] {}, save, stop);
        // How many calls a save makes varies a little (a read when times cannot tell apart).
        if (!killed.killed) {
            EXPECT_EQ(killed.exitStatus, 0);
            EXPECT_TRUE(ReadBytes(file.path()) == newBytes);
            break;
        }
        const std::string bytes = ReadBytes(file.path());
        if (killed.renamed) {
            ++replaced;
            EXPECT_TRUE(bytes == newBytes)
                << "killed at stop " << stop << " after the rename: " << bytes.size()
                << " bytes, not the new list";
        } else {
            ++kept;
            EXPECT_TRUE(bytes == oldBytes)
                << "killed at stop " << stop << " before the rename: " << bytes.size()
                << " bytes, not the old list";
        }

        // A kill cannot clean up after itself; the next start does.
        interrupted += Listing(dir.path()).size() > 1;
        LinkFile(file.path()).EnsureExists();
        const auto left = Listing(dir.path());
        EXPECT_EQ(left, std::set<std::string>{"list.link"}) << "after a kill at stop " << stop;
        for (const auto& name : left)
            if (name != "list.link") fs::remove(dir.path() / name);
    }
    std::printf(
        "%d system-call stops: %d kills kept the list, %d replaced it; %d left a "
        "temporary file\n",
        whole.stops, kept, replaced, interrupted);
    // Kills before the temporary file, during its life and after the rename.
    EXPECT_GT(kept, interrupted);
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(replaced, 0);
}

}  // namespace
}  // namespace trevalo::reliability
