// Hand-edited and damaged list files: each is loaded, scanned, searched and saved back without a
// crash, without a hang and without losing a byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Scratch.h"
#include "store/Entry.h"
#include "store/LinkFile.h"
#include "test_support/LiteralSearch.h"
#include "test_support/SearchPanel.h"

namespace trevalo::reliability {
namespace {

using store::EntryList;
using store::LinkFile;

const std::string Sep(store::LinkSeparator);

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// The bytes a save must write for a file: each line end (CR LF, CR, LF) as CR LF, and one after
// the last line. Kept byte-by-byte so that it does not share the reader's logic.
std::string Normalised(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += bytes[i];
        }
    }
    if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
    return out;
}

// A search and its outcome, worked out by hand by the step rules, for lines too long for the
// step-by-step reference.
struct Search {
    std::string query;
    int selected;
    bool notFound;
};

struct Hostile {
    const char* name;
    std::string bytes;
    std::size_t lines;
    std::vector<Search> searches = {};  // empty: the reference's outcomes
};

// Misses in each of the 1 MB files: "\x98" and "zzzz" are in no name, and a query holding "|"
// cannot match, since no first line holds one and on the last line a "|" ends the name before it
// can be matched. Each shows the notice and selects the first line.
const std::vector<Search> Misses = {
    {"|", 0, true}, {"\x98", 0, true}, {"m|", 0, true}, {"zzzz", 0, true}, {"  |", 0, true}};

std::vector<Search> With(std::vector<Search> searches) {
    searches.insert(searches.end(), Misses.begin(), Misses.end());
    return searches;
}

std::vector<Hostile> HostileFiles() {
    const std::string megabyte(1 << 20, 'm');
    return {
        {"zero bytes inside lines",
         std::string("ab\0cd", 5) + Sep + std::string("t\0u|v", 5) + "\r\n" +
             std::string("\0\0\0|\0\r\n", 7) + std::string("\0", 1),
         3},
        // The first line has no space and no "|": a space is first found in the second; "a" is in
        // no name, only in the target beyond the "|".
        {"1 MB name without \"|\"", megabyte + "\r\nnext" + Sep + "t\r\n", 2,
         With({{" ", 1, false}, {"a", 0, true}, {"mm", 0, false}, {"ne", 1, false}})},
        // After a match the next character is looked for from the name's second byte on.
        {"1 MB target", "a" + Sep + megabyte + "\r\n", 1,
         With({{" ", 0, false}, {"a", 0, false}, {"a ", 0, false}, {"m", 0, true}})},
        // " |" over and over: the name is one space long.
        {"1 MB of spaces and \"|\"", Repeat(" |", 1 << 19) + "\r\n", 1,
         With({{" ", 0, false}, {"  ", 0, true}, {" |", 0, true}, {"a", 0, true}})},
        {"lines without \"|\"", "just a name\r\nanother\r\n  two  spaces\r\n", 3},
        {"lines that are only \"|\"", "|\r\n|\r\n||\r\n" + Sep + "\r\n|", 5},
        {"CR-only line ends", "one" + Sep + "1\rtwo" + Sep + "2\r\rthree\r", 4},
        {"byte 0x98", "\x98" + Sep + "\x98\x98\r\n\x98\x98|\r\n", 2},
        {"100 000 empty lines", Repeat("\r\n", 100'000), 100'000},
        {"100 000 lone LFs then a name", Repeat("\n", 100'000) + "x", 100'001},
        {"random binary bytes", RandomBytes(1 << 20, 7), 0},
        {"empty file", "", 0},
    };
}

// Search texts that touch every rule: spaces, "|", a byte of the file, absent bytes.
std::vector<std::string> QueriesFor(const EntryList& list) {
    std::vector<std::string> queries = {" ", "|", "a", "\x98", "m|", "zzzz", "  |"};
    for (const auto& line : list)
        if (line.size() > 2) {
            queries.emplace_back(line.substr(0, 2));
            break;
        }
    return queries;
}

bool ReferenceAffordable(const EntryList& list) {
    // The step-by-step scan re-reads a line from its start for every character.
    for (const auto& line : list)
        if (line.size() > 4096) return false;
    return true;
}

TEST(HostileFile, LoadScanSearchSaveLosesNothing) {
    for (const auto& hostile : HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        TempDir dir;
        LinkFile file(dir.path() / "list.link");
        WriteBytes(file.path(), hostile.bytes);
        const std::clock_t start = std::clock();

        file.EnsureExists();
        EXPECT_EQ(ReadBytes(file.path()), hostile.bytes);
        EntryList list;
        file.Load(list);
        if (hostile.lines > 0) {
            EXPECT_EQ(list.size(), hostile.lines);
        }

        for (const store::Line stored : list) {
            const std::string entry = stored.str();
            const std::string_view line = std::string_view(entry).substr(0, entry.find('\0'));
            const std::string target = store::TargetOf(entry);
            const std::string name = store::EditableName(entry);
            const std::string editable = store::EditableTarget(entry);
            ASSERT_TRUE(line.ends_with(target));
            ASSERT_TRUE(line.starts_with(name));
            ASSERT_TRUE(line.ends_with(editable));
        }

        std::vector<Search> searches = hostile.searches;
        if (searches.empty()) {
            ASSERT_TRUE(ReferenceAffordable(list)) << "give the outcomes of its searches";
            for (const auto& query : QueriesFor(list)) {
                const auto outcome = store::reference::LiteralRunSearch(list, query);
                searches.push_back({query, outcome.selected, outcome.notFound});
            }
        }
        for (const auto& search : searches) {
            store::test::SearchPanel panel(list);
            panel.Type(search.query);
            if (list.empty()) {
                EXPECT_EQ(panel.selected, -1);
            } else {
                EXPECT_GE(panel.selected, 0);
                EXPECT_LT(panel.selected, static_cast<int>(list.size()));
            }
            EXPECT_EQ(panel.selected, search.selected) << search.query;
            EXPECT_EQ(panel.notFoundRuns == 1, search.notFound) << search.query;
        }

        file.Save(list);
        EXPECT_EQ(ReadBytes(file.path()), Normalised(hostile.bytes));
        EntryList reloaded;  // as at start-up
        file.Load(reloaded);
        EXPECT_EQ(reloaded, list);
        EntryList reused{"x", std::string(300, 'y'), ""};  // as on a reload over another list
        file.Load(reused);
        EXPECT_EQ(reused, list);
        EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"list.link"});

        // Linear work on a few megabytes; a hang or a quadratic scan shows up as seconds of
        // processor time (not wall time: a busy disk may take long to flush a save).
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_LT(seconds, 5.0);
        std::printf("%-32s %9zu bytes %7zu lines %7.3f s\n", hostile.name, hostile.bytes.size(),
                    list.size(), seconds);
    }
}

}  // namespace
}  // namespace trevalo::reliability
