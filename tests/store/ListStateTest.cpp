// The merge of machines' states: whatever order they meet in, every addition stays once, every
// deletion stays deleted unless the link was edited meanwhile, and every edit keeps its new form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/ListState.h"

namespace trevalo::store {
namespace {

// One fixed time for deletions, edits and merges, so states built separately can be compared by
// their serialized bytes.
constexpr std::int64_t kNow = 1'800'000'000;

std::vector<std::string> Lines(const ListState& state) {
    std::vector<std::string> lines;
    for (const auto line : state.Render()) lines.emplace_back(line);
    return lines;
}

// Each call builds its state from nothing. Tests that need two machines to share links mostly copy
// one adopted state, so that a line's id is the same on both sides.
ListState Adopted(std::initializer_list<std::string_view> lines) {
    ListState state;
    state.AdoptUnknown(EntryList(lines));
    return state;
}

// Folds the states from left to right into an empty one, so the order of the vector is the order
// in which the machines meet.
ListState Merged(std::vector<ListState> states) {
    ListState merged;
    for (const auto& state : states) merged.MergeFrom(state, kNow);
    return merged;
}

// An absent line gives an empty id rather than a failure at this point.
std::string IdOf(const ListState& state, std::string_view line) {
    return state.IdOf(line, 0).value_or("");
}

TEST(ListStateTest, ConcurrentChangesOnTwoMachinesAllSurviveInEitherMergeOrder) {
    const ListState start = Adopted({"a", "b", "c", "d"});
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas below can capture nothing; they reach `kNow`
        // because it is a constant at namespace scope.
        void (*onA)(ListState&);
        void (*onB)(ListState&);
        std::vector<std::string> expected;
        // Two new forms in one place stand in an order of their ids: either way round.
        bool tie = false;
    };
    const Case cases[] = {
        {"delete on A, add on B",
         [](ListState& s) { s.Erase(IdOf(s, "b"), kNow); },
         [](ListState& s) { s.Append("x"); },
         {"a", "c", "d", "x"}},
        {"different links edited",
         [](ListState& s) { s.Replace(IdOf(s, "b"), "B", kNow); },
         [](ListState& s) { s.Replace(IdOf(s, "c"), "C", kNow); },
         {"a", "B", "C", "d"}},
        {"same link edited differently",
         [](ListState& s) { s.Replace(IdOf(s, "b"), "bA", kNow); },
         [](ListState& s) { s.Replace(IdOf(s, "b"), "bB", kNow); },
         {"a", "bA", "bB", "c", "d"},
         true},
        {"same link edited alike",
         [](ListState& s) { s.Replace(IdOf(s, "b"), "B", kNow); },
         [](ListState& s) { s.Replace(IdOf(s, "b"), "B", kNow); },
         {"a", "B", "c", "d"}},
        {"deleted on A, edited on B",
         [](ListState& s) { s.Erase(IdOf(s, "b"), kNow); },
         [](ListState& s) { s.Replace(IdOf(s, "b"), "B", kNow); },
         {"a", "B", "c", "d"}},
        {"deleted on both",
         [](ListState& s) { s.Erase(IdOf(s, "d"), kNow); },
         [](ListState& s) { s.Erase(IdOf(s, "d"), kNow); },
         {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        ListState a = start;
        ListState b = start;
        c.onA(a);
        c.onB(b);
        auto lines = Lines(Merged({a, b}));
        // Sorts positions 1 and 2 only: "bB", "bA" becomes "bA", "bB", while the places of "a",
        // "c" and "d" are still checked as merged.
        if (c.tie) std::sort(lines.begin() + 1, lines.begin() + 3);
        EXPECT_EQ(lines, c.expected) << c.name;
        // Comparing serialized states covers more than the visible lines: ids and remembered
        // deletions must agree too, and so must the order that the tie case sorted away above.
        EXPECT_EQ(Merged({b, a}).Serialize(), Merged({a, b}).Serialize()) << c.name;
        // A machine that merged first and changed nothing more merges to the same.
        EXPECT_EQ(Merged({Merged({a, b}), b}).Serialize(), Merged({a, b}).Serialize()) << c.name;
    }
}

// Additions made at once on two machines meet in one order, each machine's own in the order made,
// after the links both had.
TEST(ListStateTest, AdditionsOnTwoMachinesKeepEachOnesOrder) {
    ListState a = Adopted({"a", "b"});
    ListState b = a;
    for (const char* line : {"a1", "a2", "a3"}) a.Append(line);
    for (const char* line : {"b1", "b2"}) b.Append(line);
    const auto lines = Lines(Merged({a, b}));
    EXPECT_EQ(lines, Lines(Merged({b, a})));
    // Two shared links, three additions on A and two on B. It must stop the test on failure, since
    // the next lines index into the vector.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b");
    // Gives a line's position. Only the order within one machine's additions is checked; how the
    // a's and b's interleave is left open.
    const auto at = [&lines](const char* line) {
        return std::ranges::find(lines, line) - lines.begin();
    };
    EXPECT_LT(at("a1"), at("a2"));
    EXPECT_LT(at("a2"), at("a3"));
    EXPECT_LT(at("b1"), at("b2"));
    // A link added after the merge goes last.
    ListState merged = Merged({a, b});
    merged.Append("later");
    EXPECT_EQ(Lines(merged).back(), "later");
}

TEST(ListStateTest, ThreeMachinesMeetingInAnyOrderGiveOneList) {
    ListState a = Adopted({"x"});
    ListState b = a;
    ListState c = a;
    a.Append("a");
    b.Append("b");
    c.Erase(IdOf(c, "x"), kNow);
    c.Append("c");
    std::vector<ListState> states{a, b, c};
    // `next_permutation` reaches every order only from the sorted one. States are ordered here by
    // their serialized text, and the same projection must be used in the loop condition.
    std::ranges::sort(states, {}, [](const ListState& s) { return s.Serialize(); });
    const std::string first = Merged(states).Serialize();
    // The body runs before the first permutation, so the sorted order is tested as well: six
    // orders for three distinct states.
    do {
        // Pairwise, as machines that only ever see one other.
        ListState ab = Merged({states[0], states[1]});
        EXPECT_EQ(Merged({ab, states[2]}).Serialize(), first);
    } while (std::ranges::next_permutation(states, {}, [](const ListState& s) {
                 // `found` turns false when the permutations wrap round to the sorted order, which
                 // ends the loop.
                 return s.Serialize();
             }).found);
    // Sorted because the order of the three additions hangs on their ids. "x" is gone: C deleted
    // it, and A and B merely still had it.
    auto lines = Lines(Merged(states));
    std::ranges::sort(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ListStateTest, TwoMachinesTakingInTheSameListAgree) {
    const ListState a = Adopted({"p", "q", "p"});
    ListState b;
    // Built separately, not copied, so equal bytes require that taking in equal lists gives equal
    // ids. The repeated "p" must remain two links, and merging must not double them.
    b.AdoptUnknown(EntryList{"p", "q", "p"});
    EXPECT_EQ(a.Serialize(), b.Serialize());
    EXPECT_EQ(Lines(Merged({a, b})), (std::vector<std::string>{"p", "q", "p"}));
}

TEST(ListStateTest, ACopyOfAnOlderListBringsNoDeletedLinkBack) {
    ListState state = Adopted({"a", "b", "c"});
    state.Erase(IdOf(state, "b"), kNow);
    state.Append("d");
    // The losing version from before the deletion, with a link of its own.
    state.AdoptUnknown(EntryList{"a", "b", "c", "e"});
    // "b" stays deleted although the old copy lists it. "e" stands after "c", its neighbour in
    // that copy, and so ahead of "d", which the copy never had.
    EXPECT_EQ(Lines(state), (std::vector<std::string>{"a", "c", "e", "d"}));
}

TEST(ListStateTest, AHandEditIsTakenInLineByLine) {
    struct Case {
        const char* name;
        std::vector<std::string> edited;
    };
    const Case cases[] = {
        {"appended", {"a", "b", "c", "z"}},
        {"inserted in the middle", {"a", "m", "n", "b", "c"}},
        {"inserted at the start", {"s", "a", "b", "c"}},
        {"deleted", {"a", "c"}},
        {"changed", {"a", "B", "c"}},
        {"all replaced", {"x", "y"}},
        {"emptied", {}},
        {"a duplicate added", {"a", "b", "c", "a"}},
    };
    for (const auto& c : cases) {
        ListState state = Adopted({"a", "b", "c"});
        // The edit arrives as a whole new list with no word of what was done, so the state must
        // work out additions, deletions and changes by comparing. An empty list therefore deletes
        // everything.
        state.TakeEdit(EntryList(c.edited), kNow);
        EXPECT_EQ(Lines(state), c.edited) << c.name;
        // The result survives a round through the state file.
        EXPECT_EQ(Lines(*ListState::Parse(state.Serialize())), c.edited) << c.name;
    }
}

TEST(ListStateTest, AHandEditMergesWithAnotherMachinesChanges) {
    ListState a = Adopted({"a", "b", "c"});
    ListState b = a;
    a.TakeEdit(EntryList{"a", "c", "n"}, kNow);  // "b" deleted, "n" added by hand
    b.Replace(IdOf(b, "c"), "C", kNow);
    b.Append("x");
    // The hand edit left "c" alone, so B's new form of it stands and keeps its place.
    EXPECT_EQ(Lines(Merged({a, b})), (std::vector<std::string>{"a", "C", "n", "x"}));
}

TEST(ListStateTest, DeletionsAreForgottenOnlyAfterTheirTime) {
    ListState state = Adopted({"a", "b"});
    // Taken before the deletion, while the line can still be looked up.
    const std::string b = IdOf(state, "b");
    state.Erase(b, kNow);
    ListState later;
    // One short of the limit, counted from the deletion at `kNow`: the merge must still carry the
    // deletion over.
    later.MergeFrom(state, kNow + ListState::kForgetDeletedAfter - 1);
    EXPECT_TRUE(later.Deleted().contains(b));
    // The empty state brings nothing; the merge only supplies a time past the limit, at which the
    // old deletion is dropped. "b" must not reappear with it.
    later.MergeFrom(ListState{}, kNow + ListState::kForgetDeletedAfter + 1);
    EXPECT_FALSE(later.Deleted().contains(b));
    EXPECT_EQ(Lines(later), (std::vector<std::string>{"a"}));
}

TEST(ListStateTest, TheStateFileKeepsEveryByteAndRefusesWhatIsNotOne) {
    // The explicit length of 7 is needed because the text starts with a zero byte, where a
    // conversion from a plain literal would stop at once.
    ListState state = Adopted({std::string_view("\0zero|x", 7), "Почта|https://mail/", "a b  c|d"});
    state.Erase(IdOf(state, "a b  c|d"), kNow);
    // The top bit is set, so the number survives only if all 64 bits are written and read back
    // unsigned.
    state.AddRendering(0xfedcba9876543210u);
    const auto parsed = ListState::Parse(state.Serialize());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, state);
    // The last four have the accepted header and one bad line each, so it is the line that must
    // cause the refusal.
    for (const std::string bad : {"", "trevalo list state 2\n", "trevalo list state 1\nz x\n",
                                  "trevalo list state 1\ni id 1.x line\n",
                                  "trevalo list state 1\nd id\n", "trevalo list state 1\nr 12"})
        EXPECT_FALSE(ListState::Parse(bad)) << bad;
}

TEST(ListStateTest, OnlyTheLastRenderingsAreNamed) {
    ListState state;
    // Three more than are kept: 1, 2 and 3 must drop out, leaving 4 at the front and the newest at
    // the back.
    for (std::uint64_t i = 1; i <= ListState::kRenderingsKept + 3; ++i) state.AddRendering(i);
    ASSERT_EQ(state.Renderings().size(), ListState::kRenderingsKept);
    EXPECT_EQ(state.Renderings().back(), ListState::kRenderingsKept + 3);
    EXPECT_EQ(state.Renderings().front(), 4u);
}

}  // namespace
}  // namespace trevalo::store
