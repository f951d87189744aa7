// The name search: the matching rule's cases, not-found handling, hand-edited lines, and the fast
// implementation checked against the step-by-step scan on many random lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/Entry.h"
#include "store/LinkFile.h"
#include "store/Search.h"
#include "test_support/Cp1251Text.h"
#include "test_support/LiteralSearch.h"
#include "test_support/SearchPanel.h"

namespace trevalo::store {
namespace {

using reference::LiteralRunSearch;
using trevalo::test::Cp;

using Panel = test::SearchPanel;

Panel WithNames(std::initializer_list<std::u16string_view> names) {
    Panel panel;
    for (auto name : names)
        panel.entries.push_back(MakeEntry(Cp(name), "http://example.org/" + Cp(name)));
    return panel;
}

struct Case {
    std::u16string query;
    int selected;  // -1: not found
};

TEST(Search, MatchingRuleOnTwoNames) {
    const Case cases[] = {
        {u"Н", 1},   {u"о", 0},                // found at position 2 of the first entry
        {u"Пч", 0},  {u"чт", 0},  {u"тч", 0},  // order beyond the first character is free
        {u"оо", 0},                            // one occurrence serves both
        {u"чП", -1},  // "П" only at position 1, which serves the first character alone
        {u"Но", 1},  {u"Нв", 1},  {u"Ни", 1},        {u"ст", 1}, {u"п", -1},  // case-sensitive
        {u" ", 0},               // the separator's spaces belong to every name
        {u"Н ", 1},  {u"|", 0},  // "|" matches the separator itself (not in the last entry)
        {u"П|", 0},  {u"Н|", -1}, {u"Новостиx", -1},
    };
    for (const auto& c : cases) {
        Panel panel = WithNames({u"Почта", u"Новости"});
        panel.Type(Cp(c.query));
        const std::string shown = Cp(c.query);
        SCOPED_TRACE(shown);
        if (c.selected >= 0) {
            EXPECT_EQ(panel.selected, c.selected);
            EXPECT_EQ(panel.text, shown);
            EXPECT_EQ(panel.notFoundRuns, 0);
        } else {
            EXPECT_EQ(panel.selected, 0);
            EXPECT_EQ(panel.text, "");
            EXPECT_EQ(panel.notFoundRuns, 1);
        }
        EXPECT_EQ(LiteralRunSearch(panel.entries, shown).selected,
                  c.selected >= 0 ? c.selected : 0);
    }
}

TEST(Search, FirstCharacterMayOnlyUsePositionOneForItself) {
    Panel ab;
    ab.entries = {MakeEntry("ab", "x")};
    ab.Type("ab");
    EXPECT_EQ(ab.selected, 0);
    EXPECT_EQ(ab.notFoundRuns, 0);
    ab.Type("ba");
    EXPECT_EQ(ab.notFoundRuns, 1);
}

TEST(Search, PipeIsNotFoundInTheLastEntry) {
    Panel one;
    one.entries = {MakeEntry("a", "x")};
    one.Type("|");
    EXPECT_EQ(one.notFoundRuns, 1);
    one.entries.push_back(MakeEntry("b", "y"));
    one.Type("b|");
    EXPECT_EQ(one.notFoundRuns, 2);  // "b" only in the last entry, whose "|" restarts the scan
    one.Type("a|");
    EXPECT_EQ(one.selected, 0);
}

// The search itself only answers; the panel (here its stand-in) selects and clears.
TEST(Search, AnswersWithTheEntryToSelectOrNothing) {
    const Panel panel = WithNames({u"Почта", u"Новости"});
    EXPECT_EQ(Search(panel.entries, ""), 0);
    EXPECT_EQ(Search(panel.entries, Cp(u"Н")), 1);
    EXPECT_EQ(Search(panel.entries, Cp(u"о")), 0);
    EXPECT_EQ(Search(panel.entries, "zzz"), std::nullopt);
    const EntryList none;
    EXPECT_EQ(Search(none, ""), 0);
    EXPECT_EQ(Search(none, "a"), std::nullopt);
}

TEST(Search, NotFoundClearsTheFieldOnceAndSelectsTheFirstEntry) {
    Panel panel = WithNames({u"Почта", u"Новости"});
    panel.selected = 1;
    panel.Type("zzz");
    EXPECT_EQ(panel.text, "");
    EXPECT_EQ(panel.selected, 0);
    EXPECT_EQ(panel.notFoundRuns, 1);
    EXPECT_EQ(panel.runs, 2);  // the clear ran the search once more, for the empty text
}

TEST(Search, EmptyTextSelectsTheFirstEntryAndShowsNothing) {
    Panel panel = WithNames({u"Почта", u"Новости"});
    panel.selected = 1;
    panel.Type("");
    EXPECT_EQ(panel.selected, 0);
    EXPECT_EQ(panel.notFoundRuns, 0);
}

TEST(Search, EmptyListHasNothingToFind) {
    Panel panel;
    panel.Type("");
    EXPECT_EQ(panel.selected, -1);
    EXPECT_EQ(panel.notFoundRuns, 0);
    panel.Type("a");
    EXPECT_EQ(panel.selected, -1);
    EXPECT_EQ(panel.text, "");
    EXPECT_EQ(panel.notFoundRuns, 1);
}

TEST(Search, HandEditedLinesEndTheScanAtTheirEnd) {
    struct Hostile {
        EntryList entries;
        std::string query;
        int selected;  // -1: not found
    } cases[] = {
        {{"", "abc|x"}, "b", 1},
        {{"abc", "d|"}, "c", 0},  // no "|": the end of the line ends the name
        {{"abc", "d|"}, "x", -1},
        {{"a|b", "|bc"}, "c", 1},  // not the first line: scanned on from position 2
        {{"|bc", "a"}, "b", -1},   // the first line's leading "|" ends its name at once
        {{"|bc", "a"}, "|", 0},
        {{"|bc"}, "b", -1},  // one line that starts with "|": no loop, no overrun
        {{"|bc"}, "|b", 0},
        {{""}, "a", -1},
        {{std::string("ab\0cd|", 6), "cd"}, "c", 1},  // a zero byte ends the line
        {{std::string("a\0", 2)}, std::string("a\0", 2), -1},
        {{"|||", "||", "|"}, "||", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        Panel panel;
        panel.entries = c.entries;
        panel.Type(c.query);
        EXPECT_EQ(panel.notFoundRuns, c.selected < 0 ? 1 : 0);
        EXPECT_EQ(panel.selected, c.selected < 0 ? 0 : c.selected);
        const auto literal = LiteralRunSearch(c.entries, c.query);
        EXPECT_EQ(literal.notFound, c.selected < 0);
        EXPECT_EQ(literal.selected, panel.selected);
    }
}

// Small alphabets make the interesting bytes ("|", space, zero, repeats) frequent.
TEST(Search, MatchesTheStepByStepScanOnRandomLists) {
    std::mt19937 rng(20261215);
    const std::string alphabet(std::string("ab |c\0", 6));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomText = [&](int maxLen) {
        std::string s;
        for (int n = pick(0, maxLen); n > 0; --n)
            s.push_back(alphabet[pick(0, alphabet.size() - 1)]);
        return s;
    };
    int found = 0;
    int notFound = 0;
    for (int round = 0; round < 60000; ++round) {
        EntryList entries;
        const bool structured = round % 2 == 0;
        for (int n = pick(0, 6); n > 0; --n)
            entries.push_back(structured ? MakeEntry(randomText(4), randomText(4)) : randomText(9));
        std::string query = randomText(4);
        if (query.find('\0') != std::string::npos && pick(0, 3) != 0) query = randomText(3);

        Panel panel;
        panel.entries = entries;
        panel.Type(query);
        const auto literal = LiteralRunSearch(entries, query);
        ASSERT_EQ(panel.notFoundRuns == 1, literal.notFound) << "round " << round;
        ASSERT_EQ(panel.selected, literal.selected) << "round " << round;
        (literal.notFound ? notFound : found) += 1;
    }
    // Both outcomes must be well represented, or the comparison proves little.
    EXPECT_GT(found, 10000);
    EXPECT_GT(notFound, 10000);
}

// The search reads the names where the list keeps them, in lines loaded whole, packed without
// their separator or added later: after additions, replacements and removals on a loaded list,
// packed at some point or not, every query finds what the step-by-step scan finds in the lines as
// they are then.
TEST(Search, TheNamesFollowEveryChangeOfTheListInEveryForm) {
    std::mt19937 rng(20270102);
    const std::string alphabet(std::string("ab |c\0", 6));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomText = [&](int maxLen) {
        std::string s;
        for (int n = pick(0, maxLen); n > 0; --n)
            s.push_back(alphabet[pick(0, alphabet.size() - 1)]);
        return s;
    };
    auto randomLine = [&] {
        switch (pick(0, 3)) {
            case 0:
                return randomText(9);
            case 1:  // a separator's near miss
                return randomText(4) + std::string(pick(0, 1) ? 69 : 71, ' ') + "|" + randomText(4);
            default:
                return MakeEntry(randomText(4), randomText(4));
        }
    };
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> lines;
        for (int n = pick(0, 5); n > 0; --n) lines.push_back(randomLine());
        EntryList entries = LinkFile::SplitLines(LinkFile::JoinLines(lines));
        const int packAt = pick(0, 5);  // before which change; 0: never
        for (int change = pick(1, 4); change > 0; --change) {
            if (change == packAt) entries.Pack();
            if (entries.empty() || pick(0, 2) == 0) {
                entries.push_back(randomLine());
                continue;
            }
            const int op = pick(1, 2);
            const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(entries.size()) - 1));
            if (op == 1) entries.Replace(at, randomLine());
            if (op == 2) entries.Erase(at);
        }
        for (int q = 0; q < 4; ++q) {
            const std::string query = randomText(3);
            const auto literal = LiteralRunSearch(entries, query);
            Panel panel(entries);  // searches `entries` itself, not a copy
            panel.Type(query);
            ASSERT_EQ(panel.notFoundRuns == 1, literal.notFound) << "round " << round;
            ASSERT_EQ(panel.selected, literal.selected) << "round " << round;
        }
    }
}

// A name of many megabytes, stored without its separator, is searched whole.
TEST(Search, ANameOfManyMegabytesIsSearchedWhole) {
    std::string name(65u << 20, 'a');
    name.back() = 'z';
    const EntryList entries{MakeEntry("b", "x"), MakeEntry(name, "target")};
    EXPECT_EQ(Search(entries, "az"), 1);
    EXPECT_EQ(Search(entries, "a "), 1);  // the separator's spaces
    EXPECT_EQ(Search(entries, "ay"), std::nullopt);
}

}  // namespace
}  // namespace trevalo::store
