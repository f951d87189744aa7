// A list kept on several machines by a sync engine, with the engine played by the test as such
// engines behave: whole files, the newer version kept and the other left as a conflict copy (or
// dropped), in whatever order. Whatever the order, every machine ends with the same list.link,
// holding every change made anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "store/ConflictNames.h"
#include "store/LinkFile.h"
#include "test_support/TempDir.h"

namespace trevalo::store {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    return trevalo::test::ReadBytes(path);
}

void Write(const fs::path& path, const std::string& bytes) {
    trevalo::test::WriteBytes(path, bytes);
}

// One machine: its folder and a Trevalo running there.
struct Machine {
    Machine(const fs::path& root, const std::string& name,
            std::int64_t settleSeconds = LinkFile::kSettleSeconds)
        : folder(root / name),
          file(folder / "list.link", LinkFile::kMaxSize, LinkFile::MachineId(name), settleSeconds) {
        fs::create_directories(folder);
        Write(folder / ".stfolder", "");
    }
    std::vector<std::string> Load() {
        file.Load(list);
        return Lines();
    }
    std::vector<std::string> Lines() const { return {list.begin(), list.end()}; }
    void Add(const std::string& line) {
        Load();
        file.Commit(list, Change::Append(line));
    }
    void Erase(const std::string& line) {
        Load();
        const auto at = std::ranges::find(list, line) - list.begin();
        ASSERT_LT(static_cast<std::size_t>(at), list.size()) << line;
        file.Commit(list, Change::Erase(static_cast<std::size_t>(at)));
    }
    void PutBack(std::size_t index, const std::string& line) {
        Load();
        file.Commit(list, Change::Insert(index, line));
    }
    void AddAll(std::vector<std::string> lines) {
        Load();
        file.Commit(list, Change::AppendAll(std::move(lines)));
    }
    void Edit(const std::string& line, const std::string& now) {
        Load();
        const auto at = std::ranges::find(list, line) - list.begin();
        ASSERT_LT(static_cast<std::size_t>(at), list.size()) << line;
        file.Commit(list, Change::Replace(static_cast<std::size_t>(at), now));
    }

    fs::path folder;
    LinkFile file;
    EntryList list;
};

std::vector<fs::path> SyncedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != ".stfolder" &&
            name.find(".tmp-") == std::string::npos)
            files.push_back(fs::relative(entry.path(), folder));
    }
    std::ranges::sort(files);
    return files;
}

// Which version of each file each folder holds, as an engine counts them: a file whose bytes
// differ from what the engine last saw there was changed there, and gets the next version.
struct Versions {
    struct Seen {
        std::string bytes;
        std::uint64_t version = 0;
    };
    std::uint64_t Of(const fs::path& path) {
        Seen& seen = seen_[path];
        const std::string bytes = fs::exists(path) ? Read(path) : std::string();
        if (bytes != seen.bytes) seen = {bytes, ++last_};
        return seen.version;
    }
    void Carried(const fs::path& from, const fs::path& to) { seen_[to] = seen_[from]; }

    std::map<fs::path, Seen> seen_;
    std::uint64_t last_ = 0;
};

// The engine carries `from`'s files to `to`: a list.link that differs keeps the sender's version
// and the receiver's becomes a conflict copy unless `dropCopies`; a state is carried when the
// sender's version is the newer (a state has one writer, so never both changed).
// `listFirst` delivers list.link before the states, as an engine may.
void Deliver(Versions& versions, const fs::path& from, const fs::path& to, bool dropCopies,
             bool listFirst) {
    auto files = SyncedFiles(from);
    if (listFirst)
        std::ranges::stable_partition(files, [](const fs::path& p) { return p == "list.link"; });
    else
        std::ranges::stable_partition(files, [](const fs::path& p) { return p != "list.link"; });
    int copies = 0;
    for (const auto& name : files) {
        const fs::path source = from / name;
        const fs::path target = to / name;
        const std::string bytes = Read(source);
        const std::uint64_t sent = versions.Of(source);
        if (fs::exists(target) && Read(target) == bytes) continue;
        if (name != "list.link" && fs::exists(target) && versions.Of(target) >= sent) continue;
        fs::create_directories(target.parent_path());
        if (fs::exists(target) && name == "list.link" && !dropCopies)
            fs::rename(target, to / ("list.sync-conflict-20240102-03040" +
                                     std::to_string(copies++) + "-ABCDEFG.link"));
        // As the engines do: a temporary renamed into place, keeping the sender's times.
        const fs::path temporary = to / ".syncthing.tmp";
        Write(temporary, bytes);
        fs::last_write_time(temporary, fs::last_write_time(source));
        fs::rename(temporary, target);
        versions.Carried(source, target);
    }
}

std::size_t ConflictCopies(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += IsConflictCopyName(entry.path().filename().string(), "list.link");
    return count;
}

class SyncedLinkFileTest : public ::testing::Test {
protected:
    Machine& Add(const std::string& name, std::int64_t settleSeconds = LinkFile::kSettleSeconds) {
        machines_.push_back(std::make_unique<Machine>(temp_.path(), name, settleSeconds));
        return *machines_.back();
    }
    // Every machine meets every other until nothing changes, each Trevalo loading what arrives.
    void Settle(bool dropCopies, bool listFirst) {
        for (int round = 0; round < 6; ++round) {
            for (auto& from : machines_)
                for (auto& to : machines_)
                    if (from != to) {
                        Deliver(versions_, from->folder, to->folder, dropCopies, listFirst);
                        to->Load();
                    }
        }
    }
    void ExpectOneList(const std::vector<std::string>& expected, const char* scenario) {
        const std::string first = Read(machines_.front()->folder / "list.link");
        for (const auto& machine : machines_) {
            EXPECT_EQ(Read(machine->folder / "list.link"), first) << scenario;
            EXPECT_EQ(ConflictCopies(machine->folder), 0u) << scenario;
        }
        auto lines = machines_.front()->Lines();
        auto sorted = expected;
        std::ranges::sort(lines);
        std::ranges::sort(sorted);
        EXPECT_EQ(lines, sorted) << scenario;
    }

    trevalo::test::TempDir temp_;
    std::vector<std::unique_ptr<Machine>> machines_;
    Versions versions_;
};

TEST_F(SyncedLinkFileTest, ChangesMadeOnTwoMachinesBeforeTheyMeetAllSurvive) {
    struct Scenario {
        const char* name;
        void (*changes)(Machine& a, Machine& b);
        std::vector<std::string> expected;
    };
    const Scenario scenarios[] = {
        {"concurrent adds",
         [](Machine& a, Machine& b) {
             a.Add("a1|1");
             b.Add("b1|1");
             a.Add("a2|2");
         },
         {"x|1", "y|2", "a1|1", "a2|2", "b1|1"}},
        {"delete on A while B adds",
         [](Machine& a, Machine& b) {
             a.Erase("x|1");
             b.Add("b1|1");
         },
         {"y|2", "b1|1"}},
        {"different links edited",
         [](Machine& a, Machine& b) {
             a.Edit("x|1", "X|1");
             b.Edit("y|2", "Y|2");
         },
         {"X|1", "Y|2"}},
        {"same link edited on both",
         [](Machine& a, Machine& b) {
             a.Edit("x|1", "xa|1");
             b.Edit("x|1", "xb|1");
         },
         {"xa|1", "xb|1", "y|2"}},
        {"same link edited alike",
         [](Machine& a, Machine& b) {
             a.Edit("y|2", "Y|2");
             b.Edit("y|2", "Y|2");
         },
         {"x|1", "Y|2"}},
        {"deleted and put back on A while B adds",
         [](Machine& a, Machine& b) {
             a.Erase("x|1");
             a.PutBack(0, "x|1");
             b.Add("b1|1");
         },
         {"x|1", "y|2", "b1|1"}},
        {"several appended at once on A while B adds",
         [](Machine& a, Machine& b) {
             a.AddAll({"a1|1", "a2|2"});
             b.Add("b1|1");
         },
         {"x|1", "y|2", "a1|1", "a2|2", "b1|1"}},
        {"deleted on A, edited on B",
         [](Machine& a, Machine& b) {
             a.Erase("x|1");
             b.Edit("x|1", "X|1");
         },
         {"X|1", "y|2"}},
    };
    for (const bool dropCopies : {false, true})
        for (const bool listFirst : {false, true})
            for (const auto& s : scenarios) {
                machines_.clear();
                versions_ = {};
                fs::remove_all(temp_.path());
                fs::create_directories(temp_.path());
                Machine& a = Add("A");
                Machine& b = Add("B");
                // The same list on both before either Trevalo ran.
                Write(a.folder / "list.link", "x|1\r\ny|2\r\n");
                Write(b.folder / "list.link", "x|1\r\ny|2\r\n");
                a.Load();
                b.Load();
                s.changes(a, b);
                Settle(dropCopies, listFirst);
                ExpectOneList(s.expected, s.name);
            }
}

TEST_F(SyncedLinkFileTest, ThreeMachinesAndOneOfflineForTwentyChanges) {
    Machine& a = Add("A");
    Machine& b = Add("B");
    Machine& c = Add("C");
    a.Load();
    Settle(true, false);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        a.Add("a" + std::to_string(i) + "|");
        b.Add("b" + std::to_string(i) + "|");
        expected.push_back("a" + std::to_string(i) + "|");
        expected.push_back("b" + std::to_string(i) + "|");
    }
    // C meets only A, then everyone.
    Deliver(versions_, a.folder, c.folder, true, true);
    c.Load();
    c.Erase("a3|");
    c.Edit("a4|", "A4|");
    Deliver(versions_, c.folder, a.folder, true, false);
    a.Load();
    Settle(false, true);
    std::erase(expected, "a3|");
    std::ranges::replace(expected, std::string("a4|"), std::string("A4|"));
    ExpectOneList(expected, "offline");
    // Each machine's own additions in the order made.
    const auto lines = a.Lines();
    for (int i = 5; i < 19; ++i) {
        const auto at = [&lines](const std::string& line) {
            return std::ranges::find(lines, line) - lines.begin();
        };
        EXPECT_LT(at("a" + std::to_string(i) + "|"), at("a" + std::to_string(i + 1) + "|"));
        EXPECT_LT(at("b" + std::to_string(i) + "|"), at("b" + std::to_string(i + 1) + "|"));
    }
}

TEST_F(SyncedLinkFileTest, AHandEditIsTakenInOnceItHasSettled) {
    Machine& a = Add("A", 1);
    Write(a.folder / "list.link", "x|1\r\ny|2\r\nz|3\r\n");
    EXPECT_EQ(a.Load(), (std::vector<std::string>{"x|1", "y|2", "z|3"}));
    // An editor deleted "y" and added "n"; a shell appended "s".
    Write(a.folder / "list.link", "x|1\r\nz|3\r\nn|4\r\ns|5\r\n");
    EXPECT_EQ(a.Load(), (std::vector<std::string>{"x|1", "y|2", "z|3", "n|4", "s|5"}));
    EXPECT_TRUE(a.file.Settling());
    EXPECT_EQ(Read(a.folder / "list.link"), "x|1\r\nz|3\r\nn|4\r\ns|5\r\n");  // left as it is
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (a.file.Settling() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        a.Load();
    }
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"x|1", "z|3", "n|4", "s|5"}));
    EXPECT_FALSE(a.file.Settling());
    // Taken in once: another machine's state now carries it.
    Machine& b = Add("B");
    Settle(false, false);
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"x|1", "z|3", "n|4", "s|5"}));
}

// An engine may put one machine's list.link in place long before that machine's state (files
// arrive in any order, a pull fails and waits for the next scan); the list then lacks what this
// machine added, but it is no edit of this machine's list.
TEST_F(SyncedLinkFileTest, AListCarriedAheadOfItsStateDeletesNothing) {
    Machine& b = Add("B", 1);
    Machine& c = Add("C", 1);
    b.Add("b|1");
    c.Add("c|1");
    c.Add("c|2");
    // B's list alone reaches C, with the time B wrote it, a minute ago.
    const fs::path temporary = c.folder / ".syncthing.list.link.tmp";
    Write(temporary, Read(b.folder / "list.link"));
    fs::last_write_time(temporary,
                        fs::last_write_time(b.folder / "list.link") - std::chrono::minutes(1));
    fs::rename(temporary, c.folder / "list.link");
    c.Load();
    EXPECT_TRUE(c.file.Settling());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (c.file.Settling() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        c.Load();
    }
    EXPECT_FALSE(c.file.Settling());
    auto lines = c.Lines();
    std::ranges::sort(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"b|1", "c|1", "c|2"}));
    Settle(false, false);
    ExpectOneList({"b|1", "c|1", "c|2"}, "carried ahead of its state");
}

TEST_F(SyncedLinkFileTest, AChangeToALinkDeletedOnAnotherMachineSaysSo) {
    Machine& a = Add("A");
    Machine& b = Add("B");
    Write(a.folder / "list.link", "x|1\r\ny|2\r\n");
    a.Load();
    Settle(false, false);
    b.Erase("x|1");
    Settle(false, false);
    // A still shows the list as it was when the editor was opened.
    EntryList shown{"x|1", "y|2"};
    EXPECT_THROW(a.file.Commit(shown, Change::Replace(0, "X|1")), ListChangedError);
    EXPECT_EQ(shown, (std::vector<std::string>{"y|2"}));
}

// Where nothing can be written beside the list (here a file stands where the state folder goes),
// loading still shows the list; only a change of the user's fails, saying so.
TEST_F(SyncedLinkFileTest, AListWhoseStateCannotBeWrittenStillLoads) {
    Machine& a = Add("A");
    Write(a.folder / "list.link", "x|1\r\ny|2\r\n");
    Write(a.folder / ".trevalo", "");
    EXPECT_EQ(a.Load(), (std::vector<std::string>{"x|1", "y|2"}));
    EXPECT_THROW(a.file.Commit(a.list, Change::Append("z|3")), LinkFileError);
    EXPECT_EQ(Read(a.folder / "list.link"), "x|1\r\ny|2\r\n");
}

TEST_F(SyncedLinkFileTest, AFolderNoEngineKeepsGetsNoNewFile) {
    const fs::path folder = temp_.path() / "plain";
    fs::create_directories(folder);
    LinkFile file(folder / "list.link");
    file.EnsureExists();
    EntryList list;
    file.Load(list);
    file.Commit(list, Change::Append("a|1"));
    file.Commit(list, Change::Replace(0, "b|1"));
    file.Load(list);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    EXPECT_EQ(Read(folder / "list.link"), "b|1\r\n");
}

// Two Trevalos in one folder, each adding at the same pace: every addition is there.
TEST_F(SyncedLinkFileTest, TwoProgramsAddingInOneFolderLoseNothing) {
    for (const bool synced : {false, true}) {
        const fs::path folder = temp_.path() / (synced ? "synced" : "plain");
        fs::create_directories(folder);
        if (synced) Write(folder / ".stfolder", "");
        Write(folder / "list.link", "");
        std::atomic<int> ready = 0;
        const auto adder = [&](const std::string& who) {
            LinkFile file(folder / "list.link", LinkFile::kMaxSize, LinkFile::MachineId("one"));
            EntryList list;
            ++ready;
            while (ready < 2) std::this_thread::yield();
            for (int i = 0; i < 40; ++i) {
                file.Load(list);
                file.Commit(list, Change::Append(who + std::to_string(i) + "|"));
            }
        };
        std::thread first(adder, "p");
        std::thread second(adder, "q");
        first.join();
        second.join();
        LinkFile file(folder / "list.link");
        EntryList list;
        file.Load(list);
        EXPECT_EQ(list.size(), 80u) << (synced ? "synced" : "plain");
    }
}

}  // namespace
}  // namespace trevalo::store
