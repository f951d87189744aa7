// The list in memory: lines loaded into one buffer and lines added or changed later must stay valid
// through every edit, move and copy.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/LinkFile.h"

namespace trevalo::store {
namespace {

TEST(EntryListTest, EditsOnALoadedListKeepEveryOtherLine) {
    EntryList list = LinkFile::SplitLines("one\r\ntwo\r\nthree\r\n");
    list.push_back("four");
    list.Replace(1, "TWO, now much longer than the line it replaces");
    list.Erase(0);
    list.Replace(2, "4");
    EXPECT_EQ(list, (std::vector<std::string>{"TWO, now much longer than the line it replaces",
                                              "three", "4"}));
    EXPECT_THROW(list.Replace(3, "x"), std::out_of_range);
    EXPECT_THROW(list.Erase(3), std::out_of_range);
    EXPECT_EQ(list.size(), 3u);
}

TEST(EntryListTest, ShortAddedLinesSurviveMovesAndGrowth) {
    // Lines short enough to be kept inside a string object itself are the ones a careless
    // container would leave dangling when it moves.
    EntryList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        list.push_back(std::to_string(i));
        expected.push_back(std::to_string(i));
    }
    EntryList moved = std::move(list);
    moved.push_back("last");
    expected.push_back("last");
    EXPECT_EQ(moved, expected);
}

TEST(EntryListTest, ACopyIsIndependentOfItsOriginal) {
    EntryList original = LinkFile::SplitLines("a\r\nb\r\n");
    original.push_back("c");
    const EntryList copy = original;
    original.Replace(0, "changed");
    original = EntryList{};
    EXPECT_EQ(copy, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(original.empty());

    EntryList assigned{"x"};
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_NE(assigned, EntryList({"a", "b"}));
    EXPECT_NE(assigned, EntryList({"a", "b", "c", ""}));
}

}  // namespace
}  // namespace trevalo::store
