// A process saving one user change is killed with SIGKILL at every step of that save in turn,
// once as it is and once after another program appended to the file (so that the change is
// merged into the file as it is now): the file must always hold the list before the change or
// the list after it, never a mix, a part or nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "Scratch.h"
#include "SyscallStops.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::reliability {
namespace {

using store::Change;
using store::EntryList;
using store::LinkFile;

TEST(KillDuringCommit, FileIsAlwaysTheListBeforeOrAfter) {
    TempDir dir;
    const fs::path path = dir.path() / "list.link";
    EntryList start;
    for (int i = 0; i < 3000; ++i)
        start.push_back(store::MakeEntry("link" + std::to_string(i), "http://example.org/"));
    const std::string startBytes = LinkFile::JoinLines(start);
    const std::string withOutside = startBytes + "outside\r\n";
    const auto firstLine = startBytes.find("\r\n") + 2;

    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "merged with an outside change" : "saved as it is");
        // The child loads the list (and another program appends) before the traced part: only
        // the commit's own steps are counted.
        std::optional<LinkFile> file;
        EntryList list;
        const auto prepare = [&] {
            file.emplace(path);
            file->Load(list);
            if (outside) std::ofstream(path, std::ios::binary | std::ios::app) << "outside\r\n";
        };
        const auto commit = [&] { return file->Commit(list, Change::Erase(0)) == outside ? 0 : 5; };

        WriteBytes(path, startBytes);
        const StopOutcome whole = RunUntilStop(prepare, commit, INT_MAX);
        ASSERT_FALSE(whole.killed);
        ASSERT_EQ(whole.exitStatus, 0) << "the commit failed or did not merge as expected";
        ASSERT_TRUE(whole.renamed);

        const std::string& old = outside ? withOutside : startBytes;
        const std::string changed = old.substr(firstLine);
        int before = 0;
        int after = 0;
        int interrupted = 0;  // kills that left a save's temporary file: they hit it mid-way
        for (int stop = 0; stop < whole.stops; ++stop) {
            WriteBytes(path, startBytes);
            const StopOutcome killed = RunUntilStop(prepare, commit, stop);
            // How many calls a save makes varies a little (a read when times cannot tell apart).
            if (!killed.killed) {
                EXPECT_EQ(killed.exitStatus, 0);
                EXPECT_TRUE(ReadBytes(path) == changed);
                break;
            }
            const std::string bytes = ReadBytes(path);
            EXPECT_EQ(bytes.size(), (killed.renamed ? changed : old).size()) << "stop " << stop;
            EXPECT_TRUE(bytes == (killed.renamed ? changed : old))
                << "killed at stop " << stop << " of " << whole.stops << ", "
                << (killed.renamed ? "after" : "before") << " the rename";
            ++(killed.renamed ? after : before);
            for (const auto& name : Listing(dir.path())) {
                if (name == "list.link") continue;
                ++interrupted;
                fs::remove(dir.path() / name);
            }
        }
        std::printf(
            "%s: %d system-call stops, killed %d times before the rename, %d after; "
            "%d mid-save\n",
            outside ? "merged" : "plain", whole.stops, before, after, interrupted);
        // Every phase of the save was hit: before the temporary, during it, after the rename.
        EXPECT_GT(before, interrupted);
        EXPECT_GT(interrupted, 0);
        EXPECT_GT(after, 0);
    }
}

}  // namespace
}  // namespace trevalo::reliability
