// Saving one user action while another program has written to the file since it was loaded: what
// the other program wrote survives, the action lands on it, or, when the line acted on is gone,
// nothing is written and the list is read again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "LinkFileFixture.h"
#include "store/LinkFile.h"

namespace trevalo::store {
namespace {

constexpr const char* kConflict = "<conflict>";

TEST_F(LinkFileTest, EachActionAfterEachOutsideChange) {
    const std::string start = "alpha|1\r\nbeta|2\r\ngamma|3\r\n";
    // The outside changes, made after the list was loaded (the user has "beta" selected).
    struct Outside {
        const char* name;
        std::function<void()> change;
        // What the file holds afterwards: the outside content, unless the change removed it.
        std::string content;
    };
    const auto write = [this](std::string bytes) {
        return [this, bytes] { Write(Path(), bytes); };
    };
    const auto rename = [this](std::string bytes) {
        return [this, bytes] {
            Write(Path("other.tmp"), bytes);
            fs::rename(Path("other.tmp"), Path());
        };
    };
    const Outside outsides[] = {
        {"nothing", [] {}, start},
        {"append a line", write(start + "delta|4\r\n"), start + "delta|4\r\n"},
        {"change another line, same size", write("alpha|9\r\nbeta|2\r\ngamma|3\r\n"),
         "alpha|9\r\nbeta|2\r\ngamma|3\r\n"},
        {"change the line acted on", write("alpha|1\r\nbeta|X\r\ngamma|3\r\n"),
         "alpha|1\r\nbeta|X\r\ngamma|3\r\n"},
        {"delete another line", write("beta|2\r\ngamma|3\r\n"), "beta|2\r\ngamma|3\r\n"},
        {"delete the line acted on", write("alpha|1\r\ngamma|3\r\n"), "alpha|1\r\ngamma|3\r\n"},
        {"replace by rename", rename("zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\n"),
         "zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\n"},
        {"replace by rename, same bytes", rename(start), start},
        {"truncate to 0 bytes", write(""), ""},
        {"remove the file", [this] { fs::remove(Path()); }, ""},
        {"change only the modification time",
         [this] {
             fs::last_write_time(Path(), fs::last_write_time(Path()) - std::chrono::hours(1));
         },
         start},
    };
    // The actions: the Delete key and "Да" with "beta" selected, "Да" with nothing selected,
    // adding, updating "beta".
    const Change actions[] = {Change::Erase(1), Change::None(), Change::Append("omega|5"),
                              Change::Replace(1, "beta|22")};
    // Per outside change, the file afterwards for each action, or kConflict.
    const char* expected[][4] = {
        // nothing: saved as shown
        {"alpha|1\r\ngamma|3\r\n", "alpha|1\r\nbeta|2\r\ngamma|3\r\n",
         "alpha|1\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n", "alpha|1\r\nbeta|22\r\ngamma|3\r\n"},
        // append a line
        {"alpha|1\r\ngamma|3\r\ndelta|4\r\n", "alpha|1\r\nbeta|2\r\ngamma|3\r\ndelta|4\r\n",
         "alpha|1\r\nbeta|2\r\ngamma|3\r\ndelta|4\r\nomega|5\r\n",
         "alpha|1\r\nbeta|22\r\ngamma|3\r\ndelta|4\r\n"},
        // change another line, same size
        {"alpha|9\r\ngamma|3\r\n", "alpha|9\r\nbeta|2\r\ngamma|3\r\n",
         "alpha|9\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n", "alpha|9\r\nbeta|22\r\ngamma|3\r\n"},
        // change the line acted on
        {kConflict, "alpha|1\r\nbeta|X\r\ngamma|3\r\n",
         "alpha|1\r\nbeta|X\r\ngamma|3\r\nomega|5\r\n", kConflict},
        // delete another line
        {"gamma|3\r\n", "beta|2\r\ngamma|3\r\n", "beta|2\r\ngamma|3\r\nomega|5\r\n",
         "beta|22\r\ngamma|3\r\n"},
        // delete the line acted on
        {kConflict, "alpha|1\r\ngamma|3\r\n", "alpha|1\r\ngamma|3\r\nomega|5\r\n", kConflict},
        // replace by rename
        {"zeta|0\r\nalpha|1\r\ngamma|3\r\n", "zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\n",
         "zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n",
         "zeta|0\r\nalpha|1\r\nbeta|22\r\ngamma|3\r\n"},
        // replace by rename, same bytes: as if nothing happened
        {"alpha|1\r\ngamma|3\r\n", "alpha|1\r\nbeta|2\r\ngamma|3\r\n",
         "alpha|1\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n", "alpha|1\r\nbeta|22\r\ngamma|3\r\n"},
        // truncate to 0 bytes
        {kConflict, "", "omega|5\r\n", kConflict},
        // remove the file: saved as shown
        {"alpha|1\r\ngamma|3\r\n", "alpha|1\r\nbeta|2\r\ngamma|3\r\n",
         "alpha|1\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n", "alpha|1\r\nbeta|22\r\ngamma|3\r\n"},
        // change only the modification time: as if nothing happened
        {"alpha|1\r\ngamma|3\r\n", "alpha|1\r\nbeta|2\r\ngamma|3\r\n",
         "alpha|1\r\nbeta|2\r\ngamma|3\r\nomega|5\r\n", "alpha|1\r\nbeta|22\r\ngamma|3\r\n"},
    };
    static_assert(std::size(expected) == std::size(outsides));

    for (std::size_t o = 0; o < std::size(outsides); ++o) {
        for (std::size_t a = 0; a < std::size(actions); ++a) {
            const Outside& outside = outsides[o];
            SCOPED_TRACE(std::string(outside.name) + ", action " + std::to_string(a));
            Write(Path(), start);
            LinkFile file(Path());
            EntryList list;
            file.Load(list);
            EntryList shown = list;
            outside.change();

            bool conflict = false;
            bool differs = false;
            try {
                differs = file.Commit(list, actions[a]);
            } catch (const ListChangedError&) {
                conflict = true;
            }

            const std::string want = expected[o][a];
            EXPECT_EQ(conflict, want == kConflict);
            if (conflict) {
                EXPECT_EQ(Read(Path()), outside.content) << "written despite the conflict";
                EXPECT_EQ(list, LinkFile::SplitLines(outside.content));
            } else {
                EXPECT_EQ(Read(Path()), want);
                EXPECT_EQ(list, LinkFile::SplitLines(want));
                // The list differs from the one shown with the action done exactly when the other
                // program's change survived into it.
                if (actions[a].kind == Change::Kind::Erase) shown.Erase(1);
                if (actions[a].kind == Change::Kind::Append) shown.push_back(actions[a].line);
                if (actions[a].kind == Change::Kind::Replace) shown.Replace(1, actions[a].line);
                EXPECT_EQ(differs, !(list == shown));
            }
            EXPECT_EQ(FilesInDir(), 1u);
            // Whatever happened, the list now holds the file's content as far as a next save
            // can tell.
            EXPECT_TRUE(file.Unchanged());
        }
    }
}

// A line that occurs twice is taken at its own place when it is still there, so that a save over
// unchanged lines gives what a save without another program would have given.
TEST_F(LinkFileTest, ALineThatOccursTwiceIsTakenAtItsOwnPlace) {
    Write(Path(), "same\r\nother\r\nsame\r\n");
    LinkFile file(Path());
    EntryList list;
    file.Load(list);
    Write(Path(), "same\r\nother\r\nsame\r\nnew\r\n");
    EXPECT_TRUE(file.Commit(list, Change::Replace(2, "changed")));
    EXPECT_EQ(Read(Path()), "same\r\nother\r\nchanged\r\nnew\r\n");

    // Moved from its place: the first equal line is taken.
    Write(Path(), "first\r\nsame\r\nother\r\nchanged\r\nnew\r\n");
    EXPECT_TRUE(file.Commit(list, Change::Erase(0)));
    EXPECT_EQ(Read(Path()), "first\r\nother\r\nchanged\r\nnew\r\n");
}

// Two copies of the program in one folder, used in turn, each with the list it loaded at start:
// every link added and not deleted is in the file at the end, whichever copy made the change.
TEST_F(LinkFileTest, TwoCopiesUsedInTurnLoseNothing) {
    Write(Path(), "");
    LinkFile first(Path());
    LinkFile second(Path());
    EntryList one;
    EntryList two;
    first.Load(one);
    second.Load(two);

    first.Commit(one, Change::Append("a"));
    second.Commit(two, Change::Append("b"));
    EXPECT_EQ(two, (EntryList{"a", "b"}));
    first.Commit(one, Change::Append("c"));
    EXPECT_EQ(one, (EntryList{"a", "b", "c"}));
    second.Commit(two, Change::Erase(0));  // "a"
    first.Commit(one, Change::Replace(2, "C"));
    second.Commit(two, Change::Append("d"));
    EXPECT_EQ(Read(Path()), "b\r\nC\r\nd\r\n");

    // The copy that is behind tries to delete a link the other has already deleted.
    EXPECT_EQ(one, (EntryList{"b", "C"}));
    second.Commit(two, Change::Erase(0));  // "b"
    EXPECT_THROW(first.Commit(one, Change::Erase(0)), ListChangedError);
    EXPECT_EQ(one, (EntryList{"C", "d"}));
    EXPECT_EQ(Read(Path()), "C\r\nd\r\n");
}

TEST_F(LinkFileTest, UnchangedTellsWhetherAnotherProgramWrote) {
    Write(Path(), "a\r\n");
    LinkFile file(Path());
    EXPECT_FALSE(file.Unchanged());  // nothing loaded yet
    EntryList list;
    file.Load(list);
    EXPECT_TRUE(file.Unchanged());
    EXPECT_TRUE(file.Unchanged());

    Write(Path(), "b\r\n");  // same size, most likely within the same tick of the file's clock
    EXPECT_FALSE(file.Unchanged());
    file.Load(list);
    EXPECT_TRUE(file.Unchanged());
    file.Save({"c", "d"});
    EXPECT_TRUE(file.Unchanged());
    fs::remove(Path());
    EXPECT_FALSE(file.Unchanged());
}

// The conflict is reported in the program's error box like any file error.
TEST(ListChangedErrorTest, IsAFileErrorOfItsOwnKind) {
    const ListChangedError error;
    const LinkFileError& asFileError = error;
    EXPECT_EQ(asFileError.kind(), LinkFileError::Kind::ListChanged);
    EXPECT_STRNE(asFileError.what(), "");
}

// A save writes a large list in pieces; lines cross the pieces' edges and one is longer than a
// piece. The bytes are those of the list, and the fingerprint taken on the way is the file's:
// right after the save the file counts as unchanged, and one byte changed in place does not.
TEST_F(LinkFileTest, ALargeListIsSavedWholeAndKnownByItsFingerprint) {
    EntryList list;
    for (int i = 0; i < 30000; ++i)
        list.push_back("link " + std::to_string(i) + "|https://x.example/" + std::to_string(i * 7));
    list.push_back(std::string(700000, 'w') + "|long");
    list.push_back("");
    list.push_back("last|z");
    LinkFile file(Path());
    file.Save(list);
    const std::string saved = Read(Path());
    ASSERT_GT(saved.size(), std::size_t{1} << 20);  // several pieces
    EXPECT_EQ(saved, LinkFile::JoinLines(list));
    EXPECT_TRUE(file.Unchanged());

    std::string changed = saved;
    changed[saved.size() / 2] ^= 1;
    Write(Path(), changed);
    EXPECT_FALSE(file.Unchanged());
}

// A change named by the line the user chose acts on that line, also when the list was read again
// since and the line has moved, and on no other when that line is gone.
TEST_F(LinkFileTest, AChangeNamedByItsLineFindsItWhereverItMoved) {
    struct Case {
        Change change;
        const char* expected;  // or kConflict
    };
    const Case cases[] = {
        {Change::Erase(1, "beta|2"), "zeta|0\r\nalpha|1\r\ngamma|3\r\n"},
        {Change::Replace(1, "beta|22", "beta|2"), "zeta|0\r\nalpha|1\r\nbeta|22\r\ngamma|3\r\n"},
        {Change::Erase(1, "gone|9"), kConflict},
    };
    for (const auto& c : cases) {
        Write(Path(), "zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\n");
        LinkFile file(Path());
        EntryList list;
        file.Load(list);  // read again: "beta" is no longer at index 1
        if (std::string(c.expected) == kConflict) {
            EXPECT_THROW(file.Commit(list, c.change), ListChangedError);
            EXPECT_EQ(Read(Path()), "zeta|0\r\nalpha|1\r\nbeta|2\r\ngamma|3\r\n");
        } else {
            file.Commit(list, c.change);
            EXPECT_EQ(Read(Path()), c.expected);
        }
    }
}

}  // namespace
}  // namespace trevalo::store
